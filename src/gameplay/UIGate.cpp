/*
 * Both answers come from singletons looked up afresh and null-checked on each call, so the gate
 * holds no state of its own.
 */
#include "gameplay/UIGate.h"

#include "ui/UIHandler.h"
#include "ui/ZuvEventSysHandler.h"

namespace Snake {

bool UIGate::PressHitUI() {
    const Zuv::ZuvEventSysHandler* events = Zuv::ZuvEventSysHandler::I();
    return events && !events->IsDoNotClickedAnyObject();
}

bool UIGate::ModalOpen() {
    const Zuv::UIHandler* ui = Zuv::UIHandler::I();
    return ui && ui->HaveModalNode();
}

} // namespace Snake
