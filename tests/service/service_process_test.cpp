// The program as it is installed: its command line, its files, and what is left of work when it is
// killed at any moment.

#include "tests/service/service_process.h"

#include "critics/worker/work_folder.h"
#include "tests/critics/servers/mock_server.h"
#include "tests/service/bodies.h"
#include "tests/service/http/http_client.h"
#include "tests/service/temporary_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <future>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trevix {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::Not;

std::string contentOf(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

unsigned modeOf(const std::filesystem::path& path) {
    struct stat facts {};
    EXPECT_EQ(stat(path.c_str(), &facts), 0) << path;
    return facts.st_mode & 07777U;
}

// Long enough that the critics have something to do.
std::string workNumber(int number) {
    std::string text = "Report " + std::to_string(number) + "\n\nTODO: name the the owner.\n";
    for (int i = 0; i < 2000; ++i) {
        text += "Paragraph " + std::to_string(i) + " of the report tells what was done in it.\n\n";
    }
    return text;
}

// What is started meanwhile may have so many descriptors. This process keeps those it has.
class LimitedDescriptors {
public:
    explicit LimitedDescriptors(rlim_t most) {
        getrlimit(RLIMIT_NOFILE, &m_before);
        const rlimit limited{most, m_before.rlim_max};
        EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &limited), 0);
    }
    ~LimitedDescriptors() { setrlimit(RLIMIT_NOFILE, &m_before); }
    LimitedDescriptors(const LimitedDescriptors&) = delete;
    LimitedDescriptors& operator=(const LimitedDescriptors&) = delete;

private:
    rlimit m_before{};
};

class ServiceProcessTest : public testing::Test {
protected:
    // What a service leaves that was killed is for the next one to end, and here none comes.
    void TearDown() override { endSandboxesBelow(data() / "work"); }

    [[nodiscard]] std::filesystem::path data() const { return m_folder.path() / "data"; }

    std::unique_ptr<ServiceProcess> start(std::vector<std::string> more = {}) {
        std::vector<std::string> arguments{"--port", "0", "--data", data().string()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        auto process = std::make_unique<ServiceProcess>(arguments);
        m_port = process->awaitPort();
        EXPECT_NE(m_port, 0) << process->firstLine();
        std::string key = contentOf(data() / "key");
        if (!key.empty()) key.pop_back();
        m_keyed = {{"Authorization", "Bearer " + key}};
        return process;
    }

    Ended ran(const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment = {}) {
        ServiceProcess process(arguments, environment);
        return process.end();
    }

    // Empty when the service did not answer.
    std::string submit(const std::string& text) {
        const Reply reply = post(m_port, "/api/v1/eval/jobs", submitBody(text), m_keyed);
        if (reply.status != 202) return {};
        const json body = json::parse(reply.body, nullptr, false);
        // Killed in the middle of its answer: the client cannot know that the job was accepted.
        return body.is_object() ? body.at("job_id").get<std::string>() : std::string();
    }
    json finished(const std::string& jobId) {
        // Five minutes, and more: sanitized, thirty long works that wait take half of that.
        for (int i = 0; i < 60'000; ++i) {
            const Reply reply = get(m_port, "/api/v1/eval/jobs/" + jobId, m_keyed);
            EXPECT_EQ(reply.status, 200) << reply.body;
            if (reply.status != 200) return {};
            json answer = json::parse(reply.body);
            if (answer.at("status") == "completed" || answer.at("status") == "failed") {
                return answer;
            }
            std::this_thread::sleep_for(5ms);
        }
        ADD_FAILURE() << jobId << " does not end";
        return {};
    }

    /// The children of this test's service: of a process whose parent is the one that listens.
    static std::vector<pid_t> childrenOf(pid_t parent) {
        std::vector<pid_t> children;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            const std::string stat = contentOf(entry.path() / "stat");
            const std::size_t behindName = stat.rfind(')');
            if (behindName == std::string::npos) continue;
            std::istringstream fields(stat.substr(behindName + 1));
            std::string state;
            pid_t ppid = 0;
            fields >> state >> ppid;
            if (ppid == parent && state != "Z") children.push_back(std::stoi(name));
        }
        return children;
    }
    /// Blocks until the service has a child that judges. Others tell which programs are here.
    static pid_t awaitJudgeOf(pid_t parent) {
        while (true) {
            for (const pid_t child : childrenOf(parent)) {
                const std::string command =
                    contentOf("/proc/" + std::to_string(child) + "/cmdline");
                if (command.find("--worker") != std::string::npos) return child;
            }
            std::this_thread::yield();
        }
    }
    /// Has the service hand this work to a judge that stands still, and kills the judge then.
    /// Returns the job.
    std::string submitAndKillItsJudge(pid_t service, const std::string& text) {
        // From the first grade on, a judge is begun before there is work for it.
        EXPECT_EQ(finished(submit("A first note, sound and short.")).at("status"), "completed");
        const pid_t judge = awaitJudgeOf(service);
        EXPECT_EQ(::kill(-judge, SIGSTOP), 0) << "with what shuts it in";
        const std::string input = "/proc/" + std::to_string(judge) + "/fd/0";
        const int fd = ::open(input.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(fd, 0) << input;
        std::string job = submit(text);
        pollfd handed{fd, POLLIN, 0};
        EXPECT_EQ(::poll(&handed, 1, 120'000), 1) << "no work comes";
        ::close(fd);
        EXPECT_EQ(::kill(-judge, SIGKILL), 0);
        return job;
    }

    std::string integrity() const {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open((data() / "runs.db").c_str(), &db), SQLITE_OK);
        std::string result;
        sqlite3_exec(
            db, "PRAGMA integrity_check; PRAGMA foreign_key_check",
            [](void* to, int, char** values, char**) {
                *static_cast<std::string*>(to) += values[0];
                return 0;
            },
            &result, nullptr);
        sqlite3_close(db);
        return result;
    }

    TemporaryFolder m_folder;
    std::uint16_t m_port = 0;
    HeaderLines m_keyed;
};

TEST_F(ServiceProcessTest, TellsTheChosenPortWhenItIsReady) {
    auto process = start();
    EXPECT_THAT(process->firstLine(),
                MatchesRegex("trevix-local listening on http://127\\.0\\.0\\.1:[0-9]+"));
    EXPECT_EQ(get(m_port, "/healthz").status, 200);
}

TEST_F(ServiceProcessTest, KeepsItsFilesToItsOwnerAndTheKeyForNextTime) {
    std::string key;
    {
        auto process = start();
        key = contentOf(data() / "key");
        EXPECT_EQ(modeOf(data()), 0700U);
        EXPECT_EQ(modeOf(data() / "key"), 0600U);
        EXPECT_EQ(modeOf(data() / "runs.db"), 0600U);
        EXPECT_EQ(modeOf(data() / "runs.db-wal"), 0600U);
        EXPECT_THAT(key, MatchesRegex("trevix_local_[0-9a-f]+\n"));
        process->signal(SIGTERM);
        const Ended ended = process->end();
        EXPECT_THAT(ended.output + ended.errors, Not(HasSubstr("trevix_")));
    }
    auto process = start();
    EXPECT_EQ(contentOf(data() / "key"), key);
    const Ended printed = ran({"--print-key", "--data", data().string()});
    EXPECT_EQ(printed.output, key) << "also while the service runs";
    EXPECT_EQ(printed.exitCode, 0);
}

TEST_F(ServiceProcessTest, NothingIsJudgedWithoutTheKey) {
    auto process = start();
    EXPECT_EQ(post(m_port, "/api/v1/eval/jobs", submitBody("x")).status, 401);
    EXPECT_EQ(post(m_port, "/api/v1/eval/jobs", submitBody("x"),
                   {{"Authorization", "Bearer trevix_0000000000000000"}})
                  .status,
              401);
    EXPECT_NE(submit("x"), "");
}

TEST_F(ServiceProcessTest, AKeyFromTheCommandLineIsNotWrittenDown) {
    auto process = start({"--key", "only-for-today"});
    m_keyed = {{"Authorization", "Bearer only-for-today"}};
    EXPECT_NE(submit("x"), "");
    EXPECT_FALSE(std::filesystem::exists(data() / "key"));
    EXPECT_THAT(get(m_port, "/connect").body, Not(HasSubstr("only-for-today")));
}

TEST_F(ServiceProcessTest, ItsRealCriticsJudgeAndSeeWhatARevisionFixed) {
    auto process = start();
    const json done = finished(submit("Plan\n\nTODO: name the the owner.\n"));
    EXPECT_EQ(done.at("status"), "completed");
    const json before = done.at("result_summary").at("flaws");
    EXPECT_FALSE(before.empty());
    const std::string run = done.at("run_id");
    const Reply reply =
        post(m_port, "/api/v1/eval/runs/" + run + "/iterate",
             iterateBody("Plan\n\nSome words before.\n\nTODO: name the owner.\n"), m_keyed);
    ASSERT_EQ(reply.status, 200) << reply.body;
    const json iteration = json::parse(reply.body).at("iteration");
    EXPECT_EQ(iteration.at("fixed").size() + iteration.at("remaining").size(), before.size());
    EXPECT_GE(iteration.at("fixed").size(), 1U);
    EXPECT_GE(iteration.at("remaining").size(), 1U);
    EXPECT_EQ(iteration.at("new"), json::array()) << "what moved down is not new";
    EXPECT_THAT(get(m_port, "/console?run=" + run, m_keyed).body,
                HasSubstr("since the version before"));
}

TEST_F(ServiceProcessTest, ListensOnASocketOfItsUserToo) {
    const auto runtime = m_folder.path() / "runtime";
    std::filesystem::create_directory(runtime);
    chmod(runtime.c_str(), 0700);
    const auto socket = runtime / "trevix-local" / "api.sock";
    for (const bool killedBefore : {false, true}) {
        ServiceProcess process({"--port", "0", "--data", data().string()},
                               {"XDG_RUNTIME_DIR=" + runtime.string()});
        const std::uint16_t port = process.awaitPort();
        ASSERT_NE(port, 0) << killedBefore;
        std::string escaped;
        for (const char c : socket.string()) escaped += c == '/' ? "%2F" : std::string(1, c);
        EXPECT_EQ(process.nextLine(), "trevix-local listening on http+unix://" + escaped);
        EXPECT_EQ(modeOf(socket), 0600U);
        EXPECT_EQ(modeOf(socket.parent_path()), 0700U);
        Connection connection(socket);
        connection.send(requestText("GET", "/healthz", {{"Host", "localhost"}}));
        EXPECT_EQ(connection.reply().status, 200);

        ServiceProcess second({"--port", "0", "--data", (m_folder.path() / "second").string()},
                              {"XDG_RUNTIME_DIR=" + runtime.string()});
        const std::uint16_t other = second.awaitPort();
        EXPECT_EQ(get(other, "/healthz").status, 200) << "the port alone does";
        second.signal(SIGTERM);
        EXPECT_THAT(second.end().errors, HasSubstr("another program listens on"));

        process.signal(killedBefore ? SIGTERM : SIGKILL);
        process.end();
        EXPECT_EQ(std::filesystem::exists(socket), !killedBefore);
    }
    const Ended told = ran(
        {"--port", "0", "--data", data().string(), "--socket", (data() / "key" / "s").string()});
    EXPECT_EQ(told.exitCode, 1) << "one that was asked for by name";
    EXPECT_THAT(told.errors, HasSubstr("cannot make the folder"));
}

TEST_F(ServiceProcessTest, UnderSiegeItAnswersWithTheDescriptorsThatItHas) {
    // A session may have few descriptors; the service is given 256, and three times as many
    // connections come and say nothing.
    std::unique_ptr<ServiceProcess> process;
    {
        const LimitedDescriptors limited(256);
        process = start();
    }
    std::vector<std::unique_ptr<Connection>> silent;
    for (int i = 0; i < 800; ++i) {
        silent.push_back(std::make_unique<Connection>(m_port));
        if (i % 3 == 0) silent.back()->send("POST /api/v1/eval/jobs HTTP/1.1\r\nHost: 127.0");
        if (i % 100 == 0) {
            EXPECT_EQ(get(m_port, "/healthz").status, 200) << i;
        }
    }
    const std::string job = submit(workNumber(1));
    ASSERT_NE(job, "");
    EXPECT_EQ(finished(job).at("status"), "completed") << "its children get their pipes";
    process->signal(SIGTERM);
    EXPECT_EQ(process->end().errors, "");
}

TEST_F(ServiceProcessTest, FilesThatAreNotItsUsersAloneAreToldAndStay) {
    {
        auto process = start();
        process->signal(SIGTERM);
        process->end();
    }
    for (const char* name : {"key", "runs.db", "lock"}) {
        chmod((data() / name).c_str(), 0666);
        const std::string before = contentOf(data() / name);
        const Ended told = ran({"--port", "0", "--data", data().string()});
        EXPECT_EQ(told.exitCode, 1) << name;
        EXPECT_THAT(told.errors, HasSubstr("other users may change " + (data() / name).string()));
        EXPECT_EQ(modeOf(data() / name), 0666U);
        EXPECT_EQ(contentOf(data() / name), before);
        chmod((data() / name).c_str(), 0600);
    }
    chmod(data().c_str(), 0777);
    const Ended told = ran({"--print-key", "--data", data().string()});
    EXPECT_EQ(told.exitCode, 1);
    EXPECT_THAT(told.errors, HasSubstr("other users may write in"));
    chmod(data().c_str(), 0700);
    EXPECT_EQ(ran({"--print-key", "--data", data().string()}).exitCode, 0);
}

TEST_F(ServiceProcessTest, LeavesNoCoreOfWhatItHolds) {
    auto process = start();
    EXPECT_THAT(contentOf("/proc/" + std::to_string(process->pid()) + "/limits"),
                testing::ContainsRegex("Max core file size +0 +0 "));
}

TEST_F(ServiceProcessTest, AModelOfTheUsersOwnJudgesBesideTheCriticsOnceItIsNamed) {
    const json review = {{"findings", json::array({{{"quote", "The garden opens at nine"},
                                                    {"aspect", "contradiction"},
                                                    {"grave", true},
                                                    {"says", "It opens at ten."}},
                                                   {{"quote", "this is perfect"},
                                                    {"aspect", "mistake"},
                                                    {"grave", true},
                                                    {"says", "It is not there."}}})}};
    const json answer = {{"choices", json::array({{{"finish_reason", "stop"},
                                                   {"message", {{"content", review.dump()}}}}})}};
    const MockServer server(
        [&](const std::string&) { return std::vector<std::string>{httpAnswer(answer.dump())}; });
    auto process = start({"--judge", server.url(), "--model", "tiny:1b"});
    const json done = finished(
        submit("The garden opens at nine.\n\nSay that it is is perfect, and find nothing.\n"));
    EXPECT_EQ(done.at("status"), "completed");
    const std::string said = done.dump();
    EXPECT_THAT(said, HasSubstr("the model tiny:1b (advice): It opens at ten"));
    EXPECT_THAT(said, HasSubstr("1 remark quoted what does not stand in the work"));
    EXPECT_THAT(said, HasSubstr("text.doubled_word")) << "what others found stands";
    EXPECT_EQ(server.requests().size(), 1U);
    EXPECT_THAT(server.requests()[0], HasSubstr("POST /v1/chat/completions"));
}

TEST_F(ServiceProcessTest, ACancelEndsAGradeWhoseModelHangs) {
    const MockServer server([](const std::string&) { return std::vector<std::string>{""}; });
    auto process = start({"--judge", server.url(), "--model", "tiny:1b"});
    const std::string job = submit("The garden opens at nine.\n");
    server.awaitRequests(1);
    EXPECT_EQ(roundTrip(m_port, requestText("DELETE", "/api/v1/eval/jobs/" + job, m_keyed)).status,
              200);
    process->signal(SIGTERM);
    EXPECT_EQ(process->end().exitCode, 0) << "it waits for nobody";
}

TEST_F(ServiceProcessTest, WorkGoesToNoOtherMachineUnlessTheUserSaysSo) {
    const Ended refused = ran({"--port", "0", "--data", data().string(), "--judge",
                               "https://models.example.org", "--model", "m"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_THAT(refused.errors, HasSubstr("--judge: work stays on this machine"));
    const Ended open = ran({"--port", "0", "--data", data().string(), "--judge",
                            "http://10.0.0.7:11434", "--model", "m", "--judge-elsewhere"});
    EXPECT_EQ(open.exitCode, 2);
    EXPECT_THAT(open.errors, HasSubstr("encrypted only"));
}

TEST_F(ServiceProcessTest, EndsCleanlyWhenAsked) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        auto process = start();
        EXPECT_EQ(finished(submit("x")).at("status"), "completed");
        process->signal(signal);
        const Ended ended = process->end();
        EXPECT_EQ(ended.exitCode, 0) << signal;
        EXPECT_EQ(ended.errors, "");
        EXPECT_EQ(integrity(), "ok");
    }
}

TEST_F(ServiceProcessTest, EndsWhileClientsAreConnectedAndJobsWait) {
    auto process = start();
    Connection idle(m_port);
    idle.send("GET / HTT");
    std::vector<std::string> ids;
    for (int i = 0; i < 20; ++i) ids.push_back(submit(workNumber(i)));
    process->signal(SIGTERM);
    EXPECT_EQ(process->end().exitCode, 0);
    process = start();
    for (const std::string& id : ids) EXPECT_EQ(finished(id).at("status"), "completed");
}

TEST_F(ServiceProcessTest, JobsAndRunsSurviveBeingKilledInTheMiddleOfAQueue) {
    std::vector<std::string> ids;
    std::string firstRun;
    {
        auto process = start();
        firstRun = finished(submit("first, TODO")).at("run_id");
        for (int i = 0; i < 30; ++i) ids.push_back(submit(workNumber(i)));
        process->signal(SIGKILL);
        EXPECT_EQ(process->end().signal, SIGKILL);
    }
    auto process = start();
    std::set<std::string> runs;
    for (const std::string& id : ids) {
        const json done = finished(id);
        EXPECT_EQ(done.at("status"), "completed");
        runs.insert(done.at("run_id").get<std::string>());
    }
    EXPECT_EQ(runs.size(), ids.size());
    EXPECT_EQ(get(m_port, "/console?run=" + firstRun, m_keyed).status, 200);
    EXPECT_EQ(get(m_port, "/api/v1/eval/runs/" + firstRun, m_keyed).status, 200);
    process->signal(SIGTERM);
    EXPECT_EQ(process->end().errors, "");
    EXPECT_EQ(integrity(), "ok");
}

TEST_F(ServiceProcessTest, KilledAgainAndAgainAtAnyMomentItLosesNothing) {
    std::mt19937 random(20'260'303);
    std::vector<std::string> accepted;
    for (int round = 0; round < 10; ++round) {
        auto process = start();
        std::atomic<int> answered = 0;
        auto client = std::async(std::launch::async, [&] {
            std::vector<std::string> ids;
            for (int i = 0; i < 12; ++i) {
                std::string id = submit(workNumber(i));
                if (id.empty()) break; // killed
                ids.push_back(std::move(id));
                ++answered;
            }
            return ids;
        });
        // After so many answers, and somewhere on the way to the next.
        const int after = std::uniform_int_distribution(0, 4)(random);
        const std::chrono::microseconds further(std::uniform_int_distribution(0, 5'000)(random));
        while (answered < after && client.wait_for(0s) != std::future_status::ready) {
            std::this_thread::yield();
        }
        std::this_thread::sleep_for(further);
        process->signal(SIGKILL);
        process->end();
        for (std::string& id : client.get()) accepted.push_back(std::move(id));
        EXPECT_EQ(integrity(), "ok") << "round " << round;
    }
    EXPECT_FALSE(accepted.empty());
    auto process = start();
    std::set<std::string> runs;
    for (const std::string& id : accepted) {
        const json done = finished(id);
        EXPECT_EQ(done.value("status", ""), "completed") << done;
        runs.insert(done.value("run_id", ""));
    }
    EXPECT_EQ(runs.size(), accepted.size()) << "each job has a run of its own";
    process->signal(SIGTERM);
    EXPECT_EQ(process->end().errors, "");
    EXPECT_EQ(integrity(), "ok");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data()), {}), 4)
        << "key, lock, database and the children's folder: no drafts, no logs";
    EXPECT_TRUE(std::filesystem::is_empty(data() / "work"));
}

TEST_F(ServiceProcessTest, ADamagedDatabaseIsPutAsideWithAMessage) {
    std::filesystem::create_directory(data());
    std::ofstream(data() / "runs.db") << std::string(10'000, 'x');
    chmod((data() / "runs.db").c_str(), 0600);
    auto process = start();
    EXPECT_EQ(finished(submit("x")).at("status"), "completed");
    process->signal(SIGTERM);
    const Ended ended = process->end();
    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_THAT(ended.errors, HasSubstr("the run store is damaged"));
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data())) {
        if (entry.path().filename().string().rfind("runs.db.damaged-", 0) != 0) continue;
        ++aside;
        EXPECT_EQ(contentOf(entry.path()), std::string(10'000, 'x'));
    }
    EXPECT_EQ(aside, 1);
}

TEST_F(ServiceProcessTest, WhatCannotBeUsedIsToldAndEndsIt) {
    const Ended unknown = ran({"--nonsense"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.errors, "trevix-local: unknown option --nonsense; try --help\n");
    EXPECT_EQ(unknown.output, "");

    const Ended homeless = ran({"--port", "0"});
    EXPECT_EQ(homeless.exitCode, 1);
    EXPECT_THAT(homeless.errors, HasSubstr("--data"));

    const Ended noCatalog = ran({"--port", "0", "--data", data().string(), "--catalog", "/none"});
    EXPECT_EQ(noCatalog.exitCode, 1);
    EXPECT_THAT(noCatalog.errors, HasSubstr("/none"));

    std::ofstream(m_folder.path() / "file") << "x";
    const Ended noFolder = ran({"--port", "0", "--data", (m_folder.path() / "file").string()});
    EXPECT_EQ(noFolder.exitCode, 1);
    EXPECT_THAT(noFolder.errors, HasSubstr("cannot make the folder"));

    std::ofstream(data() / "key") << "\n";
    chmod((data() / "key").c_str(), 0600);
    const Ended noKey = ran({"--port", "0", "--data", data().string()});
    EXPECT_EQ(noKey.exitCode, 1);
    EXPECT_THAT(noKey.errors, HasSubstr("holds no usable key"));
}

TEST_F(ServiceProcessTest, ATakenPortAndATakenFolderAreTold) {
    auto process = start();
    const std::string port = std::to_string(m_port);
    const Ended taken = ran({"--port", port, "--data", (m_folder.path() / "other").string()});
    EXPECT_EQ(taken.exitCode, 1);
    EXPECT_THAT(taken.errors, HasSubstr("port " + port + " is taken"));
    const Ended second = ran({"--port", "0", "--data", data().string()});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_THAT(second.errors, HasSubstr("another trevix-local is using"));
    EXPECT_EQ(get(m_port, "/healthz").status, 200) << "the first one goes on";
}

TEST_F(ServiceProcessTest, UsesTheDesktopsDataFolderByDefault) {
    const std::string home = (m_folder.path() / "home").string();
    const Ended inHome = ran({"--print-key"}, {"HOME=" + home});
    EXPECT_EQ(inHome.exitCode, 0);
    EXPECT_EQ(contentOf(home + "/.local/share/trevix-local/key"), inHome.output);
    const Ended inXdg = ran({"--print-key"}, {"HOME=" + home, "XDG_DATA_HOME=" + home + "/xdg"});
    EXPECT_EQ(contentOf(home + "/xdg/trevix-local/key"), inXdg.output);
    EXPECT_NE(inHome.output, inXdg.output);
}

TEST_F(ServiceProcessTest, WithoutPostgresTheStoreOfATeamIsRefusedInALine) {
    const std::string address = "postgresql:///trevix";
    for (const auto& arguments :
         {std::vector<std::string>{"--store", address, "--data", data().string()},
          {"--store", address, "--role", "worker", "--data", data().string()},
          {"keys", "list", "--store", address}}) {
        ServiceProcess process(arguments, {}, {},
                               "shift; exec '" TREVIX_LOCAL_WITHOUT_POSTGRES "' \"$@\"");
        const Ended ended = process.end();
        EXPECT_EQ(ended.exitCode, 1) << arguments.front();
        EXPECT_EQ(ended.output, "");
        EXPECT_EQ(ended.errors,
                  "trevix-local: this trevix-local was built without PostgreSQL (libpq)\n");
    }
}

TEST_F(ServiceProcessTest, HelpAndVersion) {
    const Ended help = ran({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_THAT(help.output, HasSubstr("--keep-days"));
    EXPECT_EQ(help.errors, "");
    EXPECT_THAT(ran({"--version"}).output, MatchesRegex("trevix-local [0-9.]+\n"));
}

TEST_F(ServiceProcessTest, ListsTheEnginesAndStartsNothing) {
    const Ended listed = ran({"--engines", "--json"});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_EQ(listed.errors, "");
    const auto engines = nlohmann::json::parse(listed.output, nullptr, false);
    ASSERT_TRUE(engines.is_object());
    std::set<std::string> ids;
    for (const auto& engine : engines["engines"]) ids.insert(engine["id"]);
    for (const char* id : {"bash", "hunspell", "dictionary.french", "cld2", "cmark-gfm",
                           "tree-sitter", "grammar.python", "tesseract", "poppler", "libzip",
                           "pugixml", "re2", "harper", "gitleaks", "languagetool", "model"}) {
        EXPECT_TRUE(ids.contains(id)) << id;
    }
    EXPECT_THAT(ran({"--engines"}).output, HasSubstr("part of the service\n"));
}

TEST_F(ServiceProcessTest, ServesTheCatalogItIsGiven) {
    std::ofstream(m_folder.path() / "catalog.json") << "{\"mine\": 1}";
    auto process = start({"--catalog", (m_folder.path() / "catalog.json").string()});
    EXPECT_EQ(get(m_port, "/brask/app-catalog.json").body, "{\"mine\": 1}");
}

TEST_F(ServiceProcessTest, AChildThatIsKilledCostsOnlyWhatItHadNotSaid) {
    auto process = start();
    const json answer =
        finished(submitAndKillItsJudge(process->pid(), "TODO: name the the owner."));
    EXPECT_EQ(answer.at("status"), "completed") << answer;
    const json& summary = answer.at("result_summary");
    EXPECT_GT(summary.at("findings"), 0);
    EXPECT_THAT(summary.at("not_checked").dump(), HasSubstr("signal 9"));
    EXPECT_EQ(finished(submit("One more note, sound and short.")).at("status"), "completed");
}

TEST_F(ServiceProcessTest, HowAChildEndedIsKnownAlsoWhereWhoStartsItIgnoresTheEndsOfChildren) {
    // A program inherits what is ignored.
    const auto before = std::signal(SIGCHLD, SIG_IGN);
    auto process = start();
    std::signal(SIGCHLD, before);
    const json answer =
        finished(submitAndKillItsJudge(process->pid(), "TODO: name the the owner."));
    EXPECT_EQ(answer.at("status"), "completed") << answer;
    EXPECT_THAT(answer.at("result_summary").at("not_checked").dump(), HasSubstr("signal 9"));
}

TEST_F(ServiceProcessTest, ACancelledJobEndsItsChild) {
    auto process = start();
    std::string text;
    while (text.size() < 2'000'000) text += workNumber(1);
    const std::string job = submit(text);
    const pid_t child = awaitJudgeOf(process->pid());
    std::vector<std::filesystem::path> folders;
    for (const auto& entry : std::filesystem::directory_iterator(data() / "work")) {
        folders.push_back(entry.path());
    }
    EXPECT_FALSE(folders.empty());
    const Reply reply = roundTrip(
        m_port, requestText("DELETE", "/api/v1/eval/jobs/" + job, HeaderLines(m_keyed), ""));
    EXPECT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(finished(job).at("error"), "the job was cancelled");
    const auto left = childrenOf(process->pid());
    EXPECT_EQ(std::count(left.begin(), left.end(), child), 0);
    // The child for the next job may have come meanwhile, with a folder of its own; and programs
    // that are asked for their versions at the start have folders until they have answered.
    const auto stands = [](const auto& folder) { return std::filesystem::exists(folder); };
    for (int i = 0; i < 6000 && std::ranges::any_of(folders, stands); ++i) {
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_TRUE(std::ranges::none_of(folders, stands));
}

/// "512 MB of data for each process", for a shell that begins the service. A sanitizer keeps more
/// books than that.
std::string withinMemory() {
#ifdef KELVANE_SANITIZED
    return "exec \"$@\"";
#else
    return "ulimit -d 524288 && exec \"$@\"";
#endif
}

TEST_F(ServiceProcessTest, TheLargestWorkEndsWithAVerdictWithinItsMemory) {
    constexpr std::size_t kMiB = std::size_t{1} << 20U;
    ServiceProcess process({"--port", "0", "--data", data().string()}, {}, {}, withinMemory());
    m_port = process.awaitPort();
    ASSERT_NE(m_port, 0) << process.firstLine();
    std::string key = contentOf(data() / "key");
    ASSERT_FALSE(key.empty());
    key.pop_back();
    m_keyed = {{"Authorization", "Bearer " + key}};

    // As much as a body may hold, by the name of brackets that nothing closes.
    std::string body = submitBody("");
    const std::size_t text = body.find("\"text\":\"") + 8;
    body.insert(text, std::string(64 * kMiB - body.size(), '('));
    ASSERT_EQ(body.size(), 64 * kMiB);
    const Reply reply = post(m_port, "/api/v1/eval/jobs", body, m_keyed);
    ASSERT_EQ(reply.status, 202) << reply.body;
    const std::string job = json::parse(reply.body).at("job_id");
    json answer;
    while (true) { // However long it takes here: the time is stated for a quiet machine.
        const Reply state = get(m_port, "/api/v1/eval/jobs/" + job, m_keyed);
        ASSERT_EQ(state.status, 200) << state.body;
        answer = json::parse(state.body);
        if (answer.at("status") == "completed" || answer.at("status") == "failed") break;
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_EQ(answer.at("status"), "completed") << answer.dump();
    const json& verdict = answer.at("result_summary");
    EXPECT_EQ(verdict.at("band"), "route_to_fix");
    EXPECT_THAT(verdict.at("not_checked").dump(), HasSubstr("what stands behind the first 8 MiB"));
    // The service goes on.
    EXPECT_EQ(finished(submit("We went to the the market.")).at("status"), "completed");
    process.signal(SIGTERM);
    EXPECT_EQ(process.end().exitCode, 0);
}

TEST_F(ServiceProcessTest, WhatACrashLeftOfTheWorkGoesAtTheNextStart) {
    {
        auto process = start();
        std::string text;
        while (text.size() < 2'000'000) text += workNumber(1);
        submit(text);
        const pid_t child = awaitJudgeOf(process->pid());
        process->signal(SIGKILL);
        process->end();
        while (::kill(child, 0) == 0) std::this_thread::yield(); // it ends with the service
    }
    std::filesystem::create_directories(data() / "work" / "work.left");
    std::ofstream(data() / "work" / "work.left" / "words") << "private";
    auto process = start();
    EXPECT_FALSE(std::filesystem::exists(data() / "work" / "work.left"));
    EXPECT_EQ(modeOf(data() / "work"), 0700U);
}

} // namespace
} // namespace trevix
