/*
 * Gathers the pages found on its direct children in Awake and decides which of them is open.
 * GotoMenu and PopMenu change m_menuStack, while the pages themselves report through OnMenuEnable
 * and OnMenuDisable, which maintain m_activedMenus and let InputPass hand out touch input. The two
 * lists are independent: a page enabled directly becomes active without entering the stack. Both
 * hold raw pointers, as m_menus does, so a page being destroyed has to leave them through Forget.
 */
#include "ui/UIHandler.h"

#include <algorithm>

#include "foundation/Singleton.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "ui/MenuServices.h"

namespace Zuv {

using namespace platform;

void UIHandler::Awake() {
    if (_instanceT && _instanceT != this) {
        // A second menu system: the first one stays. Destroy is deferred, so Start must not claim I.
        m_duplicate = true;
        Destroy(&gameObject());
        return;
    }
    _instanceT = this;
    if (!transform().parent()) DontDestroyOnLoad(&gameObject());
    m_menus.clear();
    for (Transform* child : transform().children())
        if (auto* page = child->gameObject().GetComponent<UIPage>()) {
            // The index is the position in m_menus, not among the children; a child without a
            // UIPage leaves no gap.
            page->SetIndex(int(m_menus.size()));
            m_menus.push_back(page);
        }
    m_menuStack.reserve(m_menus.size());
    m_activedMenus.reserve(m_menus.size());
}

void UIHandler::Start() {
    if (!m_duplicate) _instanceT = this;
}

// Only the registered handler clears the pointer, so a duplicate that is destroyed later leaves
// the first one reachable.
void UIHandler::OnDestroy() {
    if (_instanceT == this) _instanceT = nullptr;
}

UIPage* UIHandler::GetMenu(const std::type_info& type) const {
    // typeid compares the exact dynamic class, so a page derived from the requested type does not
    // match. IsAlive is tested first, before the object is inspected.
    for (UIPage* p : m_menus)
        if (p->IsAlive() && typeid(*p) == type) return p;
    return nullptr;
}

UIPage* UIHandler::GetMenuByClassName(std::string_view className) const {
    for (UIPage* p : m_menus) {
        std::string n = TypeName(typeid(*p));
        size_t colon = n.rfind(':');
        // Drops the namespace: "Zuv::UIHome" has its last colon at 4, and substr(5) leaves
        // "UIHome".
        if ((colon == std::string::npos ? n : n.substr(colon + 1)) == className) return p;
    }
    return nullptr;
}

GameObject* UIHandler::GetMenuObj(const std::type_info& type) const {
    UIPage* p = GetMenu(type);
    return p ? &p->gameObject() : nullptr;
}

bool UIHandler::IsCurrMenu(const std::type_info& type) const {
    UIPage* top = GetCurrMenu();
    return top && typeid(*top) == type;
}

bool UIHandler::IsMenuShowing(const std::type_info& type) const {
    GameObject* go = GetMenuObj(type);
    return go && go->activeSelf();
}

// Enabled means listed in m_activedMenus; IsMenuShowing asks only whether the object is active,
// which also holds while a disabled page fades out.
bool UIHandler::IsMenuEnabled(const std::type_info& type) const {
    return std::any_of(m_activedMenus.begin(), m_activedMenus.end(), [&](UIPage* p) { return typeid(*p) == type; });
}

void UIHandler::Show(const std::type_info& type, bool bShow) {
    if (UIPage* p = GetMenu(type)) p->Show(bShow);
}

void UIHandler::Enable(const std::type_info& type, bool bEnable) {
    if (UIPage* p = GetMenu(type)) p->Enable(bEnable);
}

void UIHandler::UpdateSortingOrder(const std::type_info& type) {
    if (UIPage* p = GetMenu(type)) p->SetSortingOrder(++m_nSortingOrder);
}

// Raise, then deactivate and activate again, so the page's when-enabled step runs on every navigation.
void UIHandler::Navigate(UIPage* page) {
    page->BringToFront();
    // Erasing first keeps a page on the stack at most once: going to A from [A, B, C] gives [B, C,
    // A].
    m_menuStack.erase(std::remove(m_menuStack.begin(), m_menuStack.end(), page), m_menuStack.end());
    m_menuStack.push_back(page);
}

void UIHandler::GotoMenu(const std::type_info& type, bool bReplaceStack, bool bReplaceLast) {
    UIPage* page = GetMenu(type);
    if (!page) return;
    // Taken before the stack is changed, because the old top must still be disabled after clear()
    // or pop_back() has removed it. With bReplaceLast, [A, B] going to C becomes [A, C].
    UIPage* top = GetCurrMenu();
    if (bReplaceStack)
        m_menuStack.clear();
    else if (top && bReplaceLast)
        m_menuStack.pop_back();
    if (top) top->Enable(false);
    Navigate(page);
}

void UIHandler::GotoMenu(UIPage* page, bool bReplaceStack) {
    if (!page) return;
    if (UIPage* top = GetCurrMenu()) top->Enable(false);
    if (bReplaceStack) m_menuStack.clear();
    Navigate(page);
}

// An index that yields no page returns before anything is hidden. Otherwise the page opens without
// being pushed, and since HideAllMenus empties the stack, GetCurrMenu then returns null.
void UIHandler::GotoMenu(int nIndex) {
    UIPage* page = UIPage::AtWrappedIndex(m_menus, nIndex);
    if (!page) return;
    HideAllMenus();
    page->Show(true);
    page->Enable(true);
}

void UIHandler::PopMenu() {
    if (m_menuStack.empty()) return;
    UIPage* top = m_menuStack.back();
    top->Enable(false);
    m_menuStack.pop_back();
    if (m_menuStack.empty()) return;
    UIPage* next = m_menuStack.back();
    next->BringToFront();
}

void UIHandler::HideAllMenus() {
    for (UIPage* p : m_menus) {
        p->Enable(false);
        p->Show(false);
    }
    m_menuStack.clear();
}

void UIHandler::OnMenuEnable(UIPage* menu) {
    if (!menu) return;
    if (std::find(m_activedMenus.begin(), m_activedMenus.end(), menu) == m_activedMenus.end())
        m_activedMenus.push_back(menu);
    // Sorts again even when the page was already listed, since its order may have risen. Higher
    // orders come first, and pages of equal order keep their relative places.
    std::stable_sort(m_activedMenus.begin(), m_activedMenus.end(),
                     [](UIPage* a, UIPage* b) { return UIPage::SortingOrderSort(a, b) < 0; });
    m_lasMenu = m_activedMenus.front();
    InputPass();
}

void UIHandler::OnMenuDisable(UIPage* menu) {
    if (!menu) return;
    m_activedMenus.erase(std::remove(m_activedMenus.begin(), m_activedMenus.end(), menu), m_activedMenus.end());
    if (!m_activedMenus.empty()) m_lasMenu = m_activedMenus.front();
    InputPass();
}

// From the top down, pages take touches until the first modal one; every page below it is blocked.
void UIHandler::InputPass() {
    bool modalPassed = false;
    for (UIPage* p : m_activedMenus) {
        if (modalPassed) {
            p->DisableRaycaster();
            continue;
        }
        p->EnableRaycaster();
        // Set after the page got its own raycaster, so the modal page still takes touches: with B
        // modal in [A, B, C], A and B respond and C does not.
        modalPassed = p->IsModalUI();
    }
}

void UIHandler::ButtonClicked() {
    UIHandler* h = I();
    if (!h || !MenuServices::SoundIsOn()) return;
    // Clicks are counted whenever sound is on, even if no m_audio has been set.
    ++h->m_clicks;
    if (h->m_audio) h->m_audio();
}

void UIHandler::Forget(UIPage* page) {
    // Called from UIPage::OnDestroy; a pointer left in one of these lists would dangle and be
    // dereferenced by the next pass over it.
    for (auto* list : {&m_menus, &m_menuStack, &m_activedMenus})
        list->erase(std::remove(list->begin(), list->end(), page), list->end());
    if (m_lasMenu == page) m_lasMenu = m_activedMenus.empty() ? nullptr : m_activedMenus.front();
}

bool UIHandler::HaveModalNode() const {
    return std::any_of(m_activedMenus.begin(), m_activedMenus.end(), [](UIPage* p) { return p->IsModalUI(); });
}

} // namespace Zuv
