/*
 * Runs a level's track from a LevelData. SetUpLevel comes first: it creates the rings hidden,
 * lines up the pipe segments and sets the totals that the other methods read. OnUpdate then moves
 * rings through three lists, pending, active and passed, as the run's markers and the snake's head
 * reach their z. Pipe segments left behind are placed in front again until the level has had its
 * full length. Passes and clean passes are reported through SDRunContext, while the active rings'
 * own movement is run separately by UpdateObstaclesBehaviour.
 */
#include "gameplay/SDLevelEntity.h"

#include <algorithm>

#include "foundation/ZuvObjectPool.h"
#include "gameplay/IndentDraw.h"
#include "gameplay/SDObstacle.h"
#include "gameplay/SDObstacleResources.h"
#include "gameplay/SDPipeElement.h"
#include "gameplay/SDRunContext.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/math/Random.h"

namespace Snake {

using platform::Vector3;

namespace {
// Picks one pattern at random. The result refers to the static white list or into colParten, so
// the caller's vector must outlive it. It is never empty, which the modulo in ColorFor relies on.
const std::vector<platform::Color>& PatternColors(const std::vector<ColorParten>& colParten) {
    static const std::vector<platform::Color> white{platform::Color::White()};
    if (colParten.empty()) return white;
    int pat = platform::Random::Range(0, static_cast<int>(colParten.size()));
    const auto& colors = colParten[static_cast<size_t>(pat) % colParten.size()].Colors;
    return colors.empty() ? white : colors;
}

// Three rings in a row share a colour, then the list repeats: with two colours, rings 0 to 2 take
// the first, 3 to 5 the second and 6 to 8 the first again.
platform::Color ColorFor(const std::vector<platform::Color>& colors, int i) {
    return colors[static_cast<size_t>(i / SDLevelEntity::OBSTACLE_PER_SEGMENT) % colors.size()];
}

template <class T>
void EraseAt(std::vector<platform::Ref<T>>& v, size_t i) {
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
}
} // namespace

void SDLevelEntity::SetUpLevel(const LevelData& data, const std::vector<ColorParten>& colParten) {
    // What the component would learn when created: the pipe count and the end piece's element.
    m_currentPipe = static_cast<int>(m_pipes.size());
    m_endPipe = m_pipeEnd ? m_pipeEnd->GetComponent<SDPipeElement>() : nullptr;
    m_obstacles.clear();
    m_currentObs.clear();
    m_passedObs.clear();

    // 1-2. Numbers and origin.
    m_id = data.ID;
    m_levelCfg.PipeLength = data.PipeLength;
    if (m_pipeBegin) m_pipeBegin->SetLocalPosition(Vector3(0));
    if (m_obstaclesHolder && m_pipeBegin) m_obstaclesHolder->SetLocalPosition(m_pipeBegin->localPosition());

    // 3-4. Pattern, and a clean holder.
    const auto& colors = PatternColors(colParten);
    if (m_obstaclesHolder)
        while (m_obstaclesHolder->childCount() > 0) {
            platform::GameObject& child = m_obstaclesHolder->GetChild(0)->gameObject();
            // Detached before it is destroyed, so childCount drops on each pass and the loop ends.
            child.transform().SetParent(nullptr, true);
            platform::DestroyImmediate(&child);
        }

    // 5. Rings, hidden until they wake.
    m_obstacles.reserve(data.m_obstacles.size());
    // Room for all rings is taken here, so moving them from list to list during play does not
    // allocate.
    m_currentObs.reserve(data.m_obstacles.size());
    m_passedObs.reserve(data.m_obstacles.size());
    for (size_t i = 0; i < data.m_obstacles.size(); ++i) {
        const SDObstacleData& rec = data.m_obstacles[i];
        const platform::Prefab* prefab = m_obResources ? m_obResources->GetPrefabByIndex(rec.pi) : nullptr;
        // A record without a usable prefab is left out and does not count in m_totalObstacles, so
        // progress can still reach 1. Colours follow the record's index, so a gap does not shift
        // the later ones.
        if (!prefab) continue;
        platform::GameObject* go = platform::Instantiate(*prefab, m_obstaclesHolder.get());
        SDObstacle* ring = go ? go->GetComponent<SDObstacle>() : nullptr;
        if (!ring) {
            if (go) platform::DestroyImmediate(go);
            continue;
        }
        go->SetActive(false);
        ring->SetUp(rec, ColorFor(colors, static_cast<int>(i)));
        m_obstacles.emplace_back(ring);
    }
    for (const platform::Ref<SDObstacle>& ring : m_obstacles) {
        const auto& pieces = ring->m_brokenObjTemplate;
        if (!pieces || !pieces->valid()) continue;
        // One pool serves the level, made from the first valid template found and kept when
        // SetUpLevel runs again. Rings with a different template do not get it, since its pieces
        // would be the wrong ones.
        if (!m_brokenPool) {
            m_brokenPool = Zuv::ZuvObjectPool::CreatePool(*pieces, BROKEN_PIECES_POOLED, nullptr, false);
            m_brokenPool->m_step = 2;
            m_brokenPoolTemplate = pieces;
        }
        if (pieces == m_brokenPoolTemplate) ring->m_brokenPool = m_brokenPool;
    }

    // 6. Segments one spacing apart from the origin, then the end piece.
    float z = 0;
    const float spacing = (!m_pipes.empty() && m_pipes[0] ? m_pipes[0]->m_radius : 100.f) - 0.1f;
    // With a spacing of 99.9 and a PipeLength of 3, segments stand at 99.9, 199.8 and 299.7 and
    // the end piece at 399.6. z also advances for segments beyond m_pipes, which RecyclePipes
    // supplies later.
    for (int n = 0;; ++n) {
        z += spacing;
        if (n >= m_levelCfg.PipeLength) break;
        if (n < static_cast<int>(m_pipes.size()) && m_pipes[static_cast<size_t>(n)])
            m_pipes[static_cast<size_t>(n)]->transform().SetLocalPosition(Vector3(0, 0, z));
    }
    if (m_pipeEnd) m_pipeEnd->SetLocalPosition(Vector3(0, 0, z));
    // Segments the level does not use are hidden: left at their own place, one of them would stand where
    // the end piece now stands and the screen-filling end would be drawn twice (and depth-fight).
    for (size_t n = 0; n < m_pipes.size(); ++n)
        if (m_pipes[n]) m_pipes[n]->gameObject().SetActive(static_cast<int>(n) < m_levelCfg.PipeLength);

    // 7. Progress.
    m_totalObstacles = static_cast<int>(m_obstacles.size());
    m_passObstacles = 0;
    m_diff = static_cast<float>(m_id) / static_cast<float>(MAX_LEVEL_DIFF);
}

// Handles the front segment only, so m_pipes must stay in order of z.
void SDLevelEntity::RecyclePipes(const platform::Transform* begin) {
    if (m_pipes.empty() || !m_pipes.front() || !begin) return;
    SDPipeElement& first = *m_pipes.front();
    if (first.transform().position().z > begin->position().z) return;
    // m_currentPipe starts at the number of segment objects and counts those placed. With 5
    // objects and a PipeLength of 8, the front one is moved ahead three times; after that it is
    // hidden instead.
    if (m_currentPipe < m_levelCfg.PipeLength) {
        ++m_currentPipe;
        const SDPipeElement* last = m_pipes.back().get();
        if (last) {
            Vector3 lp = last->transform().localPosition();
            first.transform().SetLocalPosition(Vector3(0, 0, lp.z + last->m_radius - 0.1f));
        }
        first.ResetMe();
        // The moved segment is now the farthest, so it goes to the back of the list and the next
        // one becomes the front.
        std::rotate(m_pipes.begin(), m_pipes.begin() + 1, m_pipes.end());
    } else {
        first.gameObject().SetActive(false);
    }
}

void SDLevelEntity::OnUpdate(SDRunContext& levelManager) {
    platform::Transform* begin = levelManager.BeginMarker();
    platform::Transform* spawn = levelManager.SpawnMarker();
    platform::Transform* head = levelManager.HeadBody();

    // 1. Pipe recycling.
    RecyclePipes(begin);

    // 2. Waking: at most one ring per frame.
    while (!m_obstacles.empty() && !m_obstacles.front()) EraseAt(m_obstacles, 0);
    // Testing the front ring alone is enough while the list is in order of z, the order in which
    // BuildLevel writes its records.
    if (spawn && !m_obstacles.empty() && m_obstacles.front()->transform().position().z <= spawn->position().z) {
        platform::Ref<SDObstacle> ring = std::move(m_obstacles.front());
        EraseAt(m_obstacles, 0);
        ring->OnStart(m_diff);
        m_currentObs.push_back(std::move(ring));
    }

    // 3. Passing, from the last active ring to the first.
    if (head) {
        const float headZ = head->position().z;
        // Walking backwards lets the loop erase the current entry without skipping one it has yet
        // to visit.
        for (size_t n = m_currentObs.size(); n-- > 0;) {
            SDObstacle* ring = m_currentObs[n].get();
            if (!ring) {
                EraseAt(m_currentObs, n);
                continue;
            }
            if (ring->m_movOut) continue;
            if (ring->transform().position().z > headZ) continue;
            // Counted for inactive rings too, so a ring switched off before the head reached it
            // still moves the progress on.
            ++m_passObstacles;
            if (ring->gameObject().activeSelf()) {
                // Only a ring that is not dirty scores as perfect here; a dirty one is just
                // passed.
                if (!ring->IsDirty()) {
                    levelManager.OnScore(*ring, true);
                    ring->SetOut();
                }
                m_passedObs.push_back(m_currentObs[n]);
            }
            EraseAt(m_currentObs, n);
            // Told after the count has gone up, so the listener reads the new percentage.
            levelManager.OnObstaclePassed();
        }
    }

    // 4. Moving out, from the last passed ring to the first.
    for (size_t n = m_passedObs.size(); n-- > 0;) {
        SDObstacle* ring = m_passedObs[n].get();
        if (!ring) {
            EraseAt(m_passedObs, n);
            continue;
        }
        ring->UpdateMovOut();
        if (begin && ring->transform().position().z <= begin->position().z) {
            ring->gameObject().SetActive(false);
            EraseAt(m_passedObs, n);
        }
    }
}

void SDLevelEntity::UpdateObstaclesBehaviour() {
    for (auto& ring : m_currentObs)
        if (ring) ring->OnUpdate();
}

// Colours are dealt anew, active rings first and then pending ones. The count starts at the first
// ring left, not at its index in the level, and passed rings keep their old colour.
void SDLevelEntity::ChangeColor(const std::vector<ColorParten>& colParten) {
    const auto& colors = PatternColors(colParten);
    int i = 0;
    for (auto& ring : m_currentObs)
        if (ring) ring->SetUpColor(ColorFor(colors, i++));
    for (auto& ring : m_obstacles)
        if (ring) ring->SetUpColor(ColorFor(colors, i++));
}

// Passed rings over all rings, from 0 to 1: 3 of 12 gives 0.25. A level without rings gives 0
// rather than a division by zero.
float SDLevelEntity::GetPercentage() const {
    if (m_totalObstacles <= 0) return 0;
    return platform::Mathf::Clamp01(static_cast<float>(m_passObstacles) / static_cast<float>(m_totalObstacles));
}

bool SDLevelEntity::IsJustDraw() {
    bool drawn = false;
    auto check = [&](SDPipeElement* pipe) {
        if (!pipe || !pipe->m_indentDraw) return;
        // The call stands left of the || so that it is made for each pipe even after one has
        // drawn. The flags are then reset, so a second call in the same frame would normally find
        // nothing.
        drawn = pipe->m_indentDraw->IsJustDraw() || drawn;
        pipe->m_indentDraw->ResetJustDraw();
    };
    for (auto& p : m_pipes) check(p.get());
    check(m_endPipe.get());
    return drawn;
}

} // namespace Snake
