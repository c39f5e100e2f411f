/*
 * Runs stack navigation over its own page list and its own instance pointer. Start fills and
 * numbers m_menus, GetMenu looks pages up by exact type, and GotoMenu and PopMenu enable and
 * disable them as the stack changes. The pages still report their enabling to UIHandler, so no
 * active list or input pass is kept here.
 */
#include "ui/UIHandlerB.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace Zuv {

using namespace platform;

void UIHandlerB::Start() {
    _instance = this;
    // A list filled beforehand is kept as it is; in both cases the pages are numbered by their
    // position in it.
    if (m_menus.empty())
        for (Transform* child : transform().children())
            if (auto* page = child->gameObject().GetComponent<UIPage>()) m_menus.push_back(page);
    for (size_t i = 0; i < m_menus.size(); ++i) m_menus[i]->SetIndex(int(i));
}

void UIHandlerB::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

UIPage* UIHandlerB::GetMenu(const std::type_info& type) const {
    for (UIPage* p : m_menus)
        if (typeid(*p) == type) return p;
    return nullptr;
}

bool UIHandlerB::IsCurrMenu(const std::type_info& type) const {
    UIPage* top = GetCurrMenu();
    return top && typeid(*top) == type;
}

bool UIHandlerB::IsMenuShowing(const std::type_info& type) const {
    UIPage* p = GetMenu(type);
    return p && p->gameObject().activeSelf();
}

void UIHandlerB::UpdateSortingOrder(const std::type_info& type) {
    if (UIPage* p = GetMenu(type)) p->SetSortingOrder(++m_sortingOrder);
}

void UIHandlerB::GotoMenu(const std::type_info& type, bool bReplaceStack, bool bReplaceLast) {
    UIPage* page = GetMenu(type);
    if (!page) return;
    // Read before the stack changes, so the previous page can still be disabled once it has been
    // removed.
    UIPage* top = GetCurrMenu();
    if (bReplaceStack)
        m_menuStack.clear();
    else if (top && bReplaceLast)
        m_menuStack.pop_back();
    if (top) top->Enable(false);
    page->BringToFront();
    m_menuStack.erase(std::remove(m_menuStack.begin(), m_menuStack.end(), page), m_menuStack.end());
    m_menuStack.push_back(page);
}

void UIHandlerB::GotoMenu(int nIndex) {
    UIPage* page = UIPage::AtWrappedIndex(m_menus, nIndex);
    if (!page) return;
    HideAllMenus();
    page->Show(true);
    page->Enable(true);
}

void UIHandlerB::PopMenu() {
    if (m_menuStack.empty()) return;
    m_menuStack.back()->Enable(false);
    m_menuStack.pop_back();
    // The uncovered page is enabled directly, not through BringToFront as in UIHandler::PopMenu.
    if (!m_menuStack.empty()) m_menuStack.back()->Enable(true);
}

// Only deactivates the objects; the stack keeps its entries.
void UIHandlerB::HideAllMenus() {
    for (UIPage* p : m_menus) p->Show(false);
}

} // namespace Zuv
