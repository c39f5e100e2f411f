// Where each engine system runs within every hook it takes part in (lower first). One list, so the
// order of the whole frame can be read in one place; see the frame loop in Engine.cpp.
#pragma once

namespace platform {

enum class SystemOrder : int {
    Layout = -100,   // CanvasSystem: lays the canvases out before the pointer is hit-tested
    UiEvents = -50,  // EventSystem: the pointer reaches the UI before gameplay's Update
    Default = 0,     // physics, audio, service pumps
    Render = 1000,   // Renderer: draws after every other system has had its Render
};

// Where a component runs within each phase among the other components (lower first, ties in creation
// order); the ones that must run ahead of the rest name their place here.
enum class ComponentOrder : int {
    RunController = -100, // before the scene's other components, so that they find the live run
    PauseOverlay = -90,   // the frame in which focus is lost already stands still for everything else
    MenuFocus = -60,      // before the pages, so that a back key that only hid the focus ring reaches none
    Default = 0,
};

} // namespace platform
