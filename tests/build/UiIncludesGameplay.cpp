// Compiled with the include root of src/ui: a header of its own folder and one below are found, a
// header of a later folder is not.
#include "ui/UIPage.h"
#include "progress/UserStorage.h"
#include "gameplay/SDLevelManager.h"
