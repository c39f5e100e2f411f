/*
 * Passes a segment's reset on to its trail surface, if set.
 */
#include "gameplay/SDPipeElement.h"

#include "gameplay/IndentDraw.h"

namespace Snake {

void SDPipeElement::ResetMe() {
    if (m_indentDraw) m_indentDraw->ResetMe();
}

} // namespace Snake
