/*
 * Splits a number into decimal digits and places a template copy for each along an arc, then tints
 * the material they share.
 */
#include "gameplay/SDNumberHandler.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace Snake {

using namespace platform;

std::vector<int> SDNumberHandler::GetDigits(int number) {
    std::vector<int> digits;
    while (number > 0) {
        digits.push_back(number % 10);
        number /= 10;
    }
    return digits;
}

void SDNumberHandler::PrintDigits() const {
    const std::vector<int> digits = GetDigits(m_levelNumber);
    std::string line = "N: ";
    for (auto it = digits.rbegin(); it != digits.rend(); ++it)
        line += std::to_string(*it);
    Log::Info(line);
}

void SDNumberHandler::CreateNumber(int number, Color c) {
    const std::vector<int> digits = GetDigits(number);
    const int n = static_cast<int>(digits.size());
    Transform* holder = m_numberHolder ? m_numberHolder.get() : &transform();
    for (int k = 0; k < n; ++k) {
        const int digit = digits[static_cast<size_t>(n - 1 - k)];
        // The angle depends on k alone, so a missing template leaves a gap and the other digits
        // stay put.
        if (!m_numbers[static_cast<size_t>(digit)].valid()) continue;
        GameObject* go = Instantiate(m_numbers[static_cast<size_t>(digit)], holder);
        go->SetActive(true);
        // Three digits get rolls of -29, 0 and 29; two get -14.5 and 14.5.
        const float a = 29.f * k - (n - 1) * 0.5f * 29.f;
        go->transform().SetLocalEulerAngles({0, 0, a});
        // The opposite roll keeps the digit's first child upright while the parent's roll carries
        // it round.
        if (go->transform().childCount() > 0) go->transform().GetChild(0)->SetLocalEulerAngles({0, 0, -a});
    }
    if (m_digitMat) m_digitMat->SetColor(c);
}

} // namespace Snake
