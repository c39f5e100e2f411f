// The one persistent menu controller: its direct children are the pages. Keeps the navigation stack,
// the list of interactive pages (top first) and a rising sorting order, and lets the topmost modal page
// block every page below it.
#pragma once
#include <functional>
#include <typeinfo>
#include <vector>

#include "platform/core/GameObject.h"
#include "ui/UIPage.h"

namespace Zuv {

class UIHandler final : public platform::Component {
public:
    static UIHandler* I() { return _instanceT; }

    UIPage* m_lasMenu = nullptr; // topmost enabled page after the latest change
    // Plays the click sound; the audio layer sets it (the controller's own audio source).
    std::function<void()> m_audio;

    int SortingOrder() const { return m_nSortingOrder; }
    void SetSortingOrder(int order) { m_nSortingOrder = order; }
    const std::vector<UIPage*>& ActivedMenus() const { return m_activedMenus; }
    const std::vector<UIPage*>& menus() const { return m_menus; }
    const std::vector<UIPage*>& menuStack() const { return m_menuStack; }

    void GotoMenu(const std::type_info& menuType, bool bReplaceStack = false, bool bReplaceLast = false);
    void GotoMenu(UIPage* gotoPage, bool bReplaceStack);
    void GotoMenu(int nIndex);
    template <class T>
    void GotoMenu(bool bReplaceStack = false, bool bReplaceLast = false) {
        GotoMenu(typeid(T), bReplaceStack, bReplaceLast);
    }
    void PopMenu();
    void HideAllMenus();
    void ClearMenuStack() { m_menuStack.clear(); }
    UIPage* GetCurrMenu() const { return m_menuStack.empty() ? nullptr : m_menuStack.back(); }
    bool IsCurrMenu(const std::type_info& menuType) const;
    UIPage* GetMenu(const std::type_info& menuType) const;
    platform::GameObject* GetMenuObj(const std::type_info& menuType) const;
    // The page whose class is called `className` (pages that another part of the game adds).
    UIPage* GetMenuByClassName(std::string_view className) const;
    template <class T>
    T* GetMenu() const {
        UIPage* p = GetMenu(typeid(T));
        return p ? p->gameObject().GetComponent<T>() : nullptr;
    }
    template <class T>
    T* GetUIPage() const {
        for (UIPage* p : m_menuStack)
            if (typeid(*p) == typeid(T)) return static_cast<T*>(p);
        return nullptr;
    }
    bool IsMenuShowing(const std::type_info& menuType) const;
    bool IsMenuNotShowing(const std::type_info& menuType) const { return !IsMenuShowing(menuType); }
    bool IsMenuEnabled(const std::type_info& menuType) const;
    void Show(const std::type_info& menuType, bool bShow);
    void Enable(const std::type_info& menuType, bool bEnable);
    void UpdateSortingOrder(const std::type_info& menuType);
    void OnMenuEnable(UIPage* menu);
    void OnMenuDisable(UIPage* menu);
    static void ButtonClicked();
    bool HaveModalNode() const;
    int clickSoundsPlayed() const { return m_clicks; }
    void Forget(UIPage* page); // a page is being destroyed

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void InputPass();
    void Navigate(UIPage* page);

    static inline UIHandler* _instanceT = nullptr;
    std::vector<UIPage*> m_menus;
    std::vector<UIPage*> m_menuStack;
    int m_nSortingOrder = 0;
    std::vector<UIPage*> m_activedMenus;
    int m_clicks = 0;
    bool m_duplicate = false;
};

} // namespace Zuv
