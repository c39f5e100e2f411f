// A smaller menu controller with the same navigation; kept for pages built around it. The game runs on
// UIHandler.
#pragma once
#include <typeinfo>
#include <vector>

#include "ui/UIPage.h"

namespace Zuv {

class UIHandlerB final : public platform::Component {
public:
    static UIHandlerB* I() { return _instance; }

    std::vector<UIPage*> m_menus; // collected on the first frame when empty
    UIPage* m_lasMenu = nullptr;

    void GotoMenu(const std::type_info& menuType, bool bReplaceStack = false, bool bReplaceLast = false);
    void GotoMenu(int nIndex);
    void PopMenu();
    void HideAllMenus();
    UIPage* GetCurrMenu() const { return m_menuStack.empty() ? nullptr : m_menuStack.back(); }
    bool IsCurrMenu(const std::type_info& menuType) const;
    UIPage* GetMenu(const std::type_info& menuType) const;
    bool IsMenuShowing(const std::type_info& menuType) const;
    void UpdateSortingOrder(const std::type_info& menuType);
    const std::vector<UIPage*>& menuStack() const { return m_menuStack; }
    const std::vector<UIPage*>& menus() const { return m_menus; }

    void Awake() override { _instance = this; }
    void Start() override;
    void OnDestroy() override;

private:
    static inline UIHandlerB* _instance = nullptr;
    std::vector<UIPage*> m_menuStack;
    int m_sortingOrder = 0; // pages still raise themselves with UIHandler's
};

} // namespace Zuv
