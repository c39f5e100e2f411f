// The social-network handler over the desktop client: results on later frames, login and logout, app
// requests read from graph results (good, partial, hostile and malformed), duplicates, sending to
// friends, the periodic fetch, level events, and no session token anywhere it could leak.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/sdk/AnalyticsLog.h"
#include "platform/sdk/SocialNetworkLocal.h"
#include "platform/storage/Files.h"
#include "platform/storage/Prefs.h"
#include "services/FacebookHandler.h"
#include "support/SceneFixture.h"

using namespace platform;
using Facebook::FacebookHandler;
using Facebook::FBResult;
using Facebook::RequestMessage;

namespace {

// Requests sent to this id are addressed to the logged-in player, so a later fetch brings them
// back and one account can play both sender and receiver.
const std::string ME = SocialNetworkLocal::LOCAL_USER_ID;

class FacebookHandlerTest : public testsupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Device::Get().SetOffline(false);
    }
    // Starts the handler and runs two frames. The client is not initialised inside Initialize but
    // on the following frame, so a test that skipped the frames would call into a client that is
    // not ready.
    FacebookHandler& Boot() {
        FacebookHandler::Initialize();
        Step(2);
        return *FacebookHandler::I();
    }
    // The cast is to a reference, so a network of another type throws std::bad_cast instead of
    // handing back null. Call it afresh after SocialNetwork::Set(nullptr), because a reference
    // taken earlier belongs to the dropped client.
    SocialNetworkLocal& Client() { return dynamic_cast<SocialNetworkLocal&>(SocialNetwork::Get()); }
    // A login takes two frames, one to open the dialog and one to deliver the result, and the
    // third is slack. The ASSERT leaves only this helper when it fails; the calling test goes on.
    void LogIn(FacebookHandler& fb, bool publish = false) {
        publish ? fb.FBLoginForPublish() : fb.FBLogin();
        Step(3);
        ASSERT_TRUE(FacebookHandler::IsLoggedIn());
    }
    // Reads the file in which the desktop client keeps sent requests. Without a readable file the
    // result is a null JSON value, whose "requests" entry has size 0, so a size check fails
    // cleanly instead of throwing.
    nlohmann::json Store() {
        auto text = Files::ReadAllText(dataDir.File(SocialNetworkLocal::REQUESTS_FILE));
        return text ? nlohmann::json::parse(*text) : nlohmann::json();
    }
    // The analytics log holds one JSON object per line. A missing file gives an empty list, while
    // a malformed line makes parse throw and so fails the test.
    std::vector<nlohmann::json> Events() {
        std::vector<nlohmann::json> out;
        std::ifstream in(dataDir.File(AnalyticsLog::FILE_NAME));
        for (std::string line; std::getline(in, line);)
            out.push_back(nlohmann::json::parse(line));
        return out;
    }
    // Builds a result that carries text and nothing else, so a test can hand GraphResultCallback
    // any answer without going through the client.
    static FBResult Raw(std::string text) {
        FBResult r;
        r.rawResult = std::move(text);
        return r;
    }
    // Lists the pending ids in list order, so a comparison checks order and duplicates as well as
    // membership.
    static std::vector<std::string> Ids(const FacebookHandler& fb) {
        std::vector<std::string> ids;
        for (const auto& re : fb.GetPendingRequestMessage())
            ids.push_back(re.id);
        return ids;
    }
};

TEST_F(FacebookHandlerTest, ResultsArriveOnLaterFramesWithTheGameHiddenDuringDialogs) {
    FacebookHandler::Initialize();
    FacebookHandler& fb = *FacebookHandler::I();
    int inits = 0;
    std::vector<std::string> seen;
    // The callbacks are set after Initialize and still see the start-up, because the client
    // finishes initialising only on the next frame.
    fb.m_OnInitComplete = [&] { ++inits; };
    fb.m_OnHideGame = [&](bool shown) { seen.push_back(shown ? "shown" : "hidden"); };
    fb.m_LoginResult = [&](const FBResult* r) {
        seen.push_back(r && r->error.empty() ? "login" : "login failed");
    };
    EXPECT_FALSE(Client().IsInitialized());
    Step();
    EXPECT_EQ(inits, 1);
    fb.FBLogin();
    EXPECT_TRUE(seen.empty()); // never inside the call
    EXPECT_FALSE(FacebookHandler::IsLoggedIn());
    Step();
    // The first frame after the call opens the dialog and hides the game; the login is not decided
    // yet.
    EXPECT_EQ(seen, (std::vector<std::string>{"hidden"}));
    Step();
    // The second frame closes the dialog. The game must be shown again before the login result
    // arrives, so that the receiver acts on a visible game.
    EXPECT_EQ(seen, (std::vector<std::string>{"hidden", "shown", "login"}));
    EXPECT_TRUE(FacebookHandler::IsLoggedIn());
    // A plain login does not bring the publish permission; FBLoginForPublish is needed for that.
    EXPECT_FALSE(FacebookHandler::HavePublishActions());
    // The app is activated once the client is ready.
    const auto events = Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0]["event"], "fb_mobile_activate_app");
}

TEST_F(FacebookHandlerTest, LoginIsRememberedAndLogoutClearsTheAccountEverywhere) {
    FacebookHandler& fb = Boot();
    LogIn(fb, /*publish=*/true);
    EXPECT_TRUE(FacebookHandler::HavePublishActions());
    fb.API_ProfilePhoto();
    const FBResult one = Raw(R"({"data":[{"id":"r1","message":"hi","from":{"id":"7","name":"Ann"}}]})");
    // Puts a request in the list directly, so that the logout below has a photo and a pending
    // request to clear.
    fb.GraphResultCallback(&one);
    Step(2);
    EXPECT_TRUE(fb.profilePic);
    ASSERT_EQ(fb.GetPendingRequestMessage().size(), 1u);

    // The next run's client finds the login again.
    SocialNetwork::Set(nullptr);
    // A restart is imitated by dropping the client and initialising a new one. The handler object
    // is kept, so its photo and list survive until the logout.
    Client().Init(nullptr, nullptr);
    Step(2);
    EXPECT_TRUE(FacebookHandler::IsLoggedIn());
    EXPECT_TRUE(FacebookHandler::HavePublishActions());

    fb.FBLogout();
    EXPECT_FALSE(FacebookHandler::IsLoggedIn());
    EXPECT_FALSE(FacebookHandler::HavePublishActions());
    EXPECT_TRUE(fb.GetPendingRequestMessage().empty());
    EXPECT_FALSE(fb.profilePic);
    // The stored permissions have to go as well, since they outlive the client and would otherwise
    // still be there on the next run.
    EXPECT_FALSE(Prefs::HasKey(SocialNetworkLocal::PERMISSIONS_KEY));
    std::string error;
    // The text starts empty and is filled only by the callback, so the check below fails both when
    // the call succeeds and when no answer comes.
    fb.m_HandleResult = [&](const FBResult* r) { error = r ? r->error : "null"; };
    fb.API_ME();
    Step(2);
    EXPECT_FALSE(error.empty()) << "a graph call after logout must fail";

    SocialNetwork::Set(nullptr);
    Client().Init(nullptr, nullptr);
    Step(2);
    EXPECT_FALSE(FacebookHandler::IsLoggedIn()) << "a logged-out account stays logged out next run";
}

TEST_F(FacebookHandlerTest, GraphResultKeepsOnlyWholeRequestsAndReadsTheirFields) {
    FacebookHandler& fb = Boot();
    const FBResult r = Raw(R"({"data":[
        {"id":"r1","message":"hi","data":"life","from":{"id":"7","name":"Ann"}},
        {"id":"r2","message":"hey","from":{"id":"8"}},
        {"id":"r3","message":"","from":{"id":"9","name":"x"}},
        {"id":"r4","message":"no sender"},
        {"id":5,"message":"m","from":{"id":"9"}},
        {"id":"r6","message":"m","from":"9"},
        {"id":"r7","message":{"nested":true},"from":{"id":"9"}},
        {"id":"r8","message":"m","from":{"id":["9"]}},
        "text", 42, null, [], {}
    ]})");
    // r1 is complete, and r2 is kept although it lacks data and a sender name. The others each
    // break one rule: r3 has an empty message, r4 no sender, the next a numeric id, r6 a sender
    // that is plain text, r7 an object as message, r8 an array as sender id. The last five entries
    // hold no request at all.
    fb.GraphResultCallback(&r);
    ASSERT_EQ(Ids(fb), (std::vector<std::string>{"r1", "r2"}));
    const RequestMessage& first = fb.GetPendingRequestMessage()[0];
    EXPECT_EQ(first.fromName, "Ann");
    EXPECT_EQ(first.fromID, "7");
    EXPECT_EQ(first.message, "hi");
    EXPECT_EQ(first.func, "life");
    // A missing sender name is read as empty text and does not cost the request its place.
    EXPECT_EQ(fb.GetPendingRequestMessage()[1].fromName, "");
    // The lookup gives the address of the entry in the list, not of a copy, so the pointer is good
    // only while the list is unchanged.
    EXPECT_EQ(fb.GetRequestMessageByRequestID("r2"), &fb.GetPendingRequestMessage()[1]);
    EXPECT_EQ(fb.GetRequestByUserIDAndMessageType("7", "hi"), &first);
    EXPECT_EQ(fb.GetRequestByUserIDAndMessageType("7", "hey"), nullptr);

    // Results that are not a list of requests change nothing.
    for (const char* bad : {"", "not json", "[1,2]", R"({"data":{}})", R"({"data":"x"})", R"({"paging":{}})",
                            R"({"data":[{"id":"r9","message":"m","from":{"id":"1"}})"}) {
        // The last text holds a whole request but lacks the closing brackets. Nothing may be taken
        // from it, because the text as a whole does not parse.
        const FBResult b = Raw(bad);
        fb.GraphResultCallback(&b);
        EXPECT_EQ(Ids(fb), (std::vector<std::string>{"r1", "r2"})) << bad;
    }
    // Deep nesting is read without exhausting the stack, and holds no request.
    const FBResult deep = Raw("{\"data\":[" + std::string(200000, '[') + std::string(200000, ']') + "]}");
    fb.GraphResultCallback(&deep);
    EXPECT_EQ(fb.GetPendingRequestMessage().size(), 2u);
    fb.GraphResultCallback(nullptr);
    EXPECT_EQ(fb.GetPendingRequestMessage().size(), 2u);
}

TEST_F(FacebookHandlerTest, ASecondRequestOfTheSameKindIsDeletedButARefetchKeepsTheFirst) {
    FacebookHandler& fb = Boot();
    LogIn(fb);
    // Two requests to the player from the player, with the same data text.
    fb.SendMessageToFriends("t", "come back", "life", ME, nullptr);
    Step(3);
    fb.SendMessageToFriends("t", "come back again", "life", ME, nullptr);
    Step(3);
    // The two messages differ and only the data text is equal, so the duplicate found below cannot
    // have been matched by message.
    ASSERT_EQ(Store()["requests"].size(), 2u);
    // The client chooses the ids, so the expected one is read from its store, where the older
    // request comes first.
    const std::string firstId = Store()["requests"][0]["id"];

    fb.FetchData();
    // The frames cover two round trips: the fetch itself, then the delete that its result sets
    // off.
    Step(4);
    EXPECT_EQ(Ids(fb), (std::vector<std::string>{firstId}));
    ASSERT_EQ(Store()["requests"].size(), 1u) << "the duplicate is deleted on the social network";
    EXPECT_EQ(Store()["requests"][0]["id"], firstId);

    // This fetch returns the request that is already listed. It matches itself by sender and data,
    // so the id has to tell a refetch from a duplicate; otherwise the only copy would be deleted.
    fb.FetchData();
    Step(4);
    EXPECT_EQ(Ids(fb), (std::vector<std::string>{firstId}));
    EXPECT_EQ(Store()["requests"].size(), 1u) << "the listed request seen again must stay on the network";
}

TEST_F(FacebookHandlerTest, SendingToFriendsAddressesEachIdAndAnswersTheRequestItReplied) {
    FacebookHandler& fb = Boot();
    // Logged out: a login starts and nothing is sent, even after it succeeds.
    fb.SendMessageToFriends("t", "gift", "life", "11,22", nullptr);
    Step(3);
    EXPECT_TRUE(FacebookHandler::IsLoggedIn());
    EXPECT_FALSE(std::filesystem::exists(dataDir.File(SocialNetworkLocal::REQUESTS_FILE)));

    fb.SendMessageToFriends("t", "ask", "life", ME, nullptr);
    Step(3);
    fb.FetchData();
    Step(2);
    ASSERT_EQ(fb.GetPendingRequestMessage().size(), 1u);
    // Copied on purpose: answering removes the entry from the pending list, and a reference into
    // the list would no longer be valid when its id is compared below.
    const RequestMessage asked = fb.GetPendingRequestMessage()[0];

    // The recipients are one comma-separated text, and each id gets a stored request of its own.
    // Passing the asked request marks this as the reply to it.
    fb.SendMessageToFriends("t", "gift", "life", "11,22", &asked);
    Step(4);
    const auto list = Store()["requests"];
    // Two new requests remain; a count of three would mean that the answered one was still stored.
    ASSERT_EQ(list.size(), 2u) << list.dump();
    EXPECT_EQ(list[0]["to"], "11");
    EXPECT_EQ(list[1]["to"], "22");
    EXPECT_EQ(list[0]["message"], "gift");
    EXPECT_TRUE(fb.GetPendingRequestMessage().empty()) << "the answered request leaves the list";
    for (const auto& e : list)
        EXPECT_NE(e["id"], asked.id) << "and the social network";

    // Without recipients the desktop has no friend picker: the dialog ends cancelled, nothing is stored.
    std::vector<bool> cancelled;
    // One entry is added for each call and a null result counts as not cancelled, so the expected
    // single true also proves that the callback ran exactly once.
    fb.m_appRequestCallback = [&](const FBResult* r) { cancelled.push_back(r && r->cancelled); };
    fb.SendRequest("hello");
    Step(3);
    EXPECT_EQ(cancelled, (std::vector<bool>{true}));
    EXPECT_EQ(Store()["requests"].size(), 2u);
}

TEST_F(FacebookHandlerTest, RequestsAreFetchedEveryFiveMinutesOfGameTimeWhileLoggedIn) {
    // The host is replaced before Boot so that every frame of this test, the start-up included,
    // lasts a quarter of a second.
    host = std::make_unique<HeadlessHost>(*engine, 0.25f); // 300 s in 1200 frames
    FacebookHandler& fb = Boot();
    // Stands in as the receiver of results, so graph answers can be counted without filling the
    // handler's own request list.
    struct Counter : Facebook::IFacebookCallback {
        int graph = 0;
        void ShareCallback(const FBResult*) override {}
        void AppRequestCallback(const FBResult*) override {}
        void GraphResultCallback(const FBResult*) override { ++graph; }
    } counter;
    fb.m_callback = &counter;
    // Each turn calls the handler's OnUpdate and then runs one frame. At 0.25 s a turn, 299
    // seconds are 1196 turns and 2 seconds are 8.
    auto run = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.25f); ++i) {
            fb.OnUpdate();
            Step();
        }
    };
    // 400 seconds is longer than the five-minute period, so a fetch that ignored the login state
    // would show up here.
    run(400);
    EXPECT_EQ(counter.graph, 0) << "logged out: no fetch";
    LogIn(fb);
    fb.FetchData();
    Step(2);
    ASSERT_EQ(counter.graph, 1);
    // The fetch by hand starts the period: 299 seconds later none has followed, and the 2 seconds
    // after that carry the clock past 300.
    run(299);
    EXPECT_EQ(counter.graph, 1);
    run(2);
    EXPECT_EQ(counter.graph, 2);
    // The counter is a local object, so the handler must let go of it before the test returns.
    fb.m_callback = nullptr;
}

TEST_F(FacebookHandlerTest, LevelEventsCarryTheLevelAndTheOutcome) {
    Boot();
    FacebookHandler::LogLevelEvent("7", true);
    FacebookHandler::LogLevelEvent("3", false);
    FacebookHandler::LogHintEvent();
    std::vector<nlohmann::json> level;
    bool hint = false;
    for (const auto& e : Events()) {
        // The log also holds other events, such as the activation at start-up, so the level events
        // are picked out by name.
        if (e["event"] == FacebookHandler::LEVEL_EVENT) level.push_back(e);
        // A hint event has no value field and no parameters, unlike a level event, which carries
        // the value 0.
        hint = hint || (e["event"] == "HintClicked" && !e.contains("value") && e["params"].empty());
    }
    ASSERT_EQ(level.size(), 2u);
    EXPECT_EQ(level[0]["params"], (nlohmann::json{{"fb_level", "7"}, {"fb_success", "1"}}));
    EXPECT_EQ(level[0]["value"], 0.0);
    EXPECT_EQ(level[1]["params"], (nlohmann::json{{"fb_level", "3"}, {"fb_success", "0"}}));
    EXPECT_TRUE(hint);
}

TEST_F(FacebookHandlerTest, EveryWrapperCallAnswersOnceThroughHandleResultOnALaterFrame) {
    FacebookHandler& fb = Boot();
    LogIn(fb);
    // One wrapper call with a piece of text that its answer must contain.
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* answerHolds;
    };
    const Case cases[] = {
        {"ShareLink", [&] { fb.ShareLink("https://example.org/"); }, "postId"},
        {"ShareLinkPhoto",
         [&] { fb.ShareLinkPhoto("https://example.org/", "t", "d", "https://example.org/p.png"); }, "postId"},
        {"ShareFeed", [&] { fb.ShareFeed("", "https://example.org/", "t", "c", "d", "", ""); }, "id"},
        {"Invite", [&] { fb.Invite("https://example.org/app", ""); }, "didComplete"},
        {"GetAppLink", [&] { fb.GetAppLink(); }, "did_complete"},
        {"FetchDeferredAppLinkData", [&] { fb.FetchDeferredAppLinkData(); }, "did_complete"},
        {"API_ME", [&] { fb.API_ME(); }, ME.c_str()},
        {"AppRequestMessage", [&] { fb.AppRequestMessage("join", false); }, "cancelled"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> answers;
        // Set anew on each turn because it refers to that turn's answer list, which is gone when
        // the turn ends.
        fb.m_HandleResult = [&](const FBResult* r) {
            // Error and raw text are joined, so the expected piece may stand in either.
            answers.push_back(r ? r->error + r->rawResult : "null");
        };
        c.call();
        EXPECT_TRUE(answers.empty()) << c.name;
        Step(3);
        // Three frames leave room for a second answer, so a size of one shows that none is
        // delivered twice.
        ASSERT_EQ(answers.size(), 1u) << c.name;
        EXPECT_NE(answers[0].find(c.answerHolds), std::string::npos) << c.name << ": " << answers[0];
    }
    // ShareLink and ShareLinkPhoto count as shares, while ShareFeed is kept in a list of its own.
    EXPECT_EQ(Client().shares().size(), 2u);
    EXPECT_EQ(Client().feeds().size(), 1u);
    fb.m_HandleResult = nullptr;
}

TEST_F(FacebookHandlerTest, OfflineAndMissingPermissionsFailThroughTheResult) {
    FacebookHandler& fb = Boot();
    LogIn(fb);
    std::vector<std::string> errors;
    fb.m_HandleResult = [&](const FBResult* r) { errors.push_back(r ? r->error : "null"); };
    // A plain login lacks the publish permission, and the error has to name what is missing. The
    // four bytes are the start of a PNG signature.
    fb.PostPhoto({0x89, 'P', 'N', 'G'}, "look");
    Step(2);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("publish_actions"), std::string::npos);
    LogIn(fb, /*publish=*/true);
    errors.clear();
    fb.PostPhoto({0x89, 'P', 'N', 'G'}, "look");
    Step(2);
    // A single empty error means one answer and no failure.
    EXPECT_EQ(errors, (std::vector<std::string>{""}));
    EXPECT_EQ(Client().photosPosted(), 1u);

    Device::Get().SetOffline(true);
    errors.clear();
    fb.API_ME();
    fb.ShareLink("https://example.org/");
    Step(3);
    // Both calls are made before any frame runs; each must still get its own failed answer.
    ASSERT_EQ(errors.size(), 2u);
    for (const auto& e : errors)
        EXPECT_FALSE(e.empty());
    EXPECT_TRUE(Client().shares().empty());
}

TEST_F(FacebookHandlerTest, TheSessionTokenIsNeverLoggedOrWritten) {
    std::string logged;
    Log::SetEnabled(true);
    // Capturing starts before the handler boots, so the lines written during start-up and login
    // are searched too.
    Log::SetCapture([&](LogLevel, std::string_view line) { logged.append(line).append("\n"); });
    FacebookHandler& fb = Boot();
    LogIn(fb, /*publish=*/true);
    const std::string token = Client().sessionTokenText();
    // A very short token could turn up in the output by chance and make the searches below
    // worthless.
    ASSERT_GE(token.size(), 20u);
    fb.API_ME();
    fb.SendMessageToFriends("t", "m", "d", ME, nullptr);
    Step(3);
    fb.FetchData();
    FacebookHandler::LogLevelEvent("1", true);
    Step(3);
    Log::SetCapture(nullptr);
    Log::SetEnabled(false);
    // Guards the next check, which would also pass if nothing had been captured.
    EXPECT_NE(logged.find("Success Response"), std::string::npos) << "the results were logged";
    EXPECT_EQ(logged.find(token), std::string::npos);
    // Closed first so that the preferences are on disk when the files are read.
    Prefs::Close();
    for (const auto& entry : std::filesystem::directory_iterator(dataDir.path())) {
        // Opened as binary so the bytes are compared exactly as stored, whatever the file's
        // format.
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(bytes.find(token), std::string::npos) << entry.path();
    }
}

} // namespace
