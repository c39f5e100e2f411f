// Compiled with the engine's include root only: it must not find game headers.
#include "platform/core/Engine.h"
#include "gameplay/SDLevelManager.h"
