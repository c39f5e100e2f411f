// The game on the online service (`--service URL`): its game-services client, the remote settings and
// the analytics go to that address, and every finished run is offered with the session's recording,
// which the service replays before it ranks the run.
#pragma once
#include <functional>
#include <string>

namespace Snake {
struct RunReport;
}

namespace scenes {

// The file the session is recorded into while the service is on (in the data folder).
inline constexpr const char* SERVICE_RECORDING = "service-session.rpl";

// Installs the online client. `remoteConfigGiven`: --remote-config named its own address, keep it.
void ConnectOnlineService(const std::string& url, bool remoteConfigGiven);

// What the run loop calls at each finished run: hands the run and a reader of its recording to the
// client, which sends it when the recording holds it.
std::function<void(const Snake::RunReport&, long run)> OfferRunsToService(std::string recordingPath);

// At the end of the session: keeps the runs not sent yet for the next one, and, given a way to step the
// frame loop, sends what it can within `budgetMs`.
void FinishOnlineSession(const std::function<void()>& step, int budgetMs);

} // namespace scenes
