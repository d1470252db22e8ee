// What the store of a team does beyond every run store: jobs are taken for a while, by any number
// of programs, and news go around.

#include "service/postgres/postgres_store.h"

#include "service/postgres/connection.h"
#include "service/postgres/news_listener.h"
#include "service/postgres/sql_text.h"

#include "tests/service/postgres_cluster.h"
#include "tests/service/store/run_store_contract.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace trevix {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;
using testing::Not;

constexpr int kInTurn = 3;

class PostgresStoreTest : public testing::Test {
protected:
    void SetUp() override {
        if (m_cluster == nullptr) GTEST_SKIP() << "no database server";
        m_cluster->clear();
        store = open();
    }
    [[nodiscard]] std::unique_ptr<SharedStore> open() const {
        return openPostgresStore(m_cluster->address());
    }
    void add(const std::string& id) const {
        store->addJob(id, JobKind::grade, "", "work of " + id, 1);
    }
    // The id of the job that was taken; empty for none.
    [[nodiscard]] std::string taken(const std::string& worker,
                                    std::chrono::milliseconds lease = 1h) const {
        const auto job = store->take(worker, lease, kInTurn);
        return job ? job->job.id : "";
    }
    [[nodiscard]] static RunRecord run(const std::string& id) {
        RunRecord run{id, "text", "", "", {Iteration{}}};
        run.iterations.front().coverage.known = true;
        return run;
    }

    PostgresCluster* m_cluster = PostgresCluster::ofThisProgram();
    std::unique_ptr<SharedStore> store;
};

class Postgres {
public:
    Postgres() {
        if (isHere()) m_cluster->clear();
    }
    [[nodiscard]] bool isHere() const { return m_cluster != nullptr; }
    std::unique_ptr<RunStore> open() { return openPostgresStore(m_cluster->address()); }

private:
    PostgresCluster* m_cluster = PostgresCluster::ofThisProgram();
};

INSTANTIATE_TYPED_TEST_SUITE_P(Postgres, RunStoreContract, Postgres);

TEST(SqlText, IsTheTextItselfUnlessItCannotBeKept) {
    EXPECT_EQ(toSqlText("Grüße, \xf0\x9f\x98\x80\n"), "Grüße, \xf0\x9f\x98\x80\n");
    EXPECT_EQ(toSqlText(std::string_view("a\0b", 3)), "a\x1a"
                                                      "00b");
    EXPECT_EQ(toSqlText("\xff\xc3"), "\x1a"
                                     "ff\x1a"
                                     "c3");
    EXPECT_EQ(toSqlText("\x1a"
                        "00"),
              "\x1a"
              "1a00");
    EXPECT_EQ(toSqlText(""), "");
}

TEST(SqlText, IsReadAsItWasWritten) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(fromSqlText(toSqlText(all)), all);
    EXPECT_EQ(fromSqlText("\x1a"), "\x1a") << "not written by us";
    EXPECT_EQ(fromSqlText("\x1a"
                          "0"),
              "\x1a"
              "0");
    EXPECT_EQ(fromSqlText("\x1a"
                          "0g"),
              "\x1a"
              "0g");
}

TEST(NewsIn, UnderstandsWhatTheStoreSays) {
    EXPECT_EQ(newsIn("came"), (StoreNews{StoreNews::Kind::jobCame, ""}));
    EXPECT_EQ(newsIn("over job_1"), (StoreNews{StoreNews::Kind::jobOver, "job_1"}));
    EXPECT_EQ(newsIn("cancel job_1"), (StoreNews{StoreNews::Kind::cancelled, "job_1"}));
    EXPECT_EQ(newsIn("of a later program"), StoreNews{}) << "anything may have happened";
}

TEST_F(PostgresStoreTest, JobsAreTakenOnceInTheirOrder) {
    for (const char* id : {"job_1", "job_2", "job_3"}) add(id);
    EXPECT_EQ(store->take("a", 1h, kInTurn),
              (TakenJob{{1, "job_1", JobKind::grade, "", 13, 1}, false}));
    EXPECT_EQ(taken("b"), "job_2");
    EXPECT_EQ(taken("a"), "job_3");
    EXPECT_EQ(taken("b"), "");
}

TEST_F(PostgresStoreTest, OfManyWhoTakeEachGetsAnotherOne) {
    constexpr int kJobs = 60;
    for (int i = 0; i < kJobs; ++i) add("job_" + std::to_string(i));
    std::vector<std::future<std::vector<std::string>>> programs;
    for (int program = 0; program < 6; ++program) {
        programs.push_back(std::async(std::launch::async, [this, program] {
            const auto own = open();
            std::vector<std::string> ids;
            while (const auto job = own->take("w" + std::to_string(program), 1h, kInTurn)) {
                ids.push_back(job->job.id);
            }
            return ids;
        }));
    }
    std::multiset<std::string> all;
    for (auto& program : programs) {
        for (const std::string& id : program.get()) all.insert(id);
    }
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kJobs));
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(),
              static_cast<std::size_t>(kJobs));
}

TEST_F(PostgresStoreTest, AJobWhoseLeaseRanOutIsTakenByAnother) {
    add("job_1");
    EXPECT_EQ(taken("a", 0ms), "job_1");
    EXPECT_EQ(taken("a"), "") << "it still judges it";
    const auto again = store->take("b", 1h, kInTurn);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->job.attempts, 2);
    EXPECT_EQ(store->renew("job_1", "a", 1h, {}), Lease::lost);
    EXPECT_EQ(store->renew("job_1", "b", 1h, {}), Lease::held);
    // Whoever is first has the say, and the other is told.
    store->finishGrade("job_1", run("run_a"));
    EXPECT_THROW(store->finishGrade("job_1", run("run_b")), StoreError);
    EXPECT_EQ(store->renew("job_1", "b", 1h, {}), Lease::lost) << "it is over";
}

TEST_F(PostgresStoreTest, ALeaseThatNobodyTookOverIsHeldAgain) {
    add("job_1");
    EXPECT_EQ(taken("a", 0ms), "job_1");
    EXPECT_EQ(store->renew("job_1", "a", 1h, {}), Lease::held);
    EXPECT_EQ(taken("b"), "");
}

TEST_F(PostgresStoreTest, WhatWasTakenOftenComesLast) {
    add("job_1");
    add("job_2");
    for (int i = 0; i < kInTurn; ++i) EXPECT_EQ(taken("w" + std::to_string(i), 0ms), "job_1");
    EXPECT_EQ(store->standing("job_1", kInTurn)->position, 1U);
    EXPECT_EQ(store->standing("job_2", kInTurn)->position, 0U);
    EXPECT_EQ(taken("b"), "job_2");
    EXPECT_EQ(taken("b"), "job_1");
}

TEST_F(PostgresStoreTest, TheStandingOfAJobIsToldToEverybody) {
    for (const char* id : {"job_1", "job_2", "job_3"}) add(id);
    EXPECT_EQ(taken("a"), "job_1");
    EXPECT_EQ(store->renew("job_1", "a", 1h, {1, 3, {"spelling", "a second\x1a one"}}),
              Lease::held);
    const auto other = open();
    EXPECT_EQ(
        other->standing("job_1", kInTurn),
        (JobStanding{JobState::running, false, 0, {1, 3, {"spelling", "a second\x1a one"}}, {}}));
    EXPECT_EQ(other->standing("job_3", kInTurn)->state, JobState::queued);
    EXPECT_EQ(other->standing("job_3", kInTurn)->position, 2U) << "what is judged counts";
    store->finishGrade("job_1", run("run_1"));
    EXPECT_EQ(other->standing("job_1", kInTurn)->finished, (FinishedJob{"run_1", 0, {}}));
    EXPECT_EQ(other->standing("job_3", kInTurn)->position, 1U);
    EXPECT_EQ(other->standing("job_none", kInTurn), std::nullopt);
}

TEST_F(PostgresStoreTest, WhoCanJudgeIsKnownForAsLongAsItSays) {
    EXPECT_FALSE(store->hasWorkers());
    store->tellOfWorker("a", false, 1h);
    EXPECT_FALSE(store->hasWorkers()) << "not ready yet";
    store->tellOfWorker("a", true, 1h);
    EXPECT_TRUE(store->hasWorkers());
    store->forgetWorker("a");
    EXPECT_FALSE(store->hasWorkers());
    store->tellOfWorker("b", true, 0ms);
    EXPECT_FALSE(store->hasWorkers()) << "it has not been heard of since";
}

TEST_F(PostgresStoreTest, AWaitingJobIsCancelledAtOnceAndARunningOneByItsHolder) {
    add("job_1");
    add("job_2");
    EXPECT_EQ(taken("a"), "job_1");
    EXPECT_EQ(store->cancel("job_2", "given up"), SharedStore::Cancelled::done);
    EXPECT_EQ(store->finishedJob("job_2"), (FinishedJob{"", 0, "given up"}));
    EXPECT_EQ(store->payload("job_2"), std::nullopt);
    EXPECT_EQ(store->cancel("job_1", "given up"), SharedStore::Cancelled::asked);
    EXPECT_EQ(store->renew("job_1", "a", 0ms, {}), Lease::cancelled);
    const auto next = store->take("b", 1h, kInTurn);
    ASSERT_TRUE(next) << "its holder is gone";
    EXPECT_TRUE(next->isCancelled);
    store->failJob("job_1", "given up", 2);
    EXPECT_EQ(store->cancel("job_1", "given up"), SharedStore::Cancelled::over);
    EXPECT_EQ(store->cancel("job_none", "given up"), SharedStore::Cancelled::noSuchJob);
}

TEST_F(PostgresStoreTest, OnlySoMuchMayWait) {
    const auto added = [&](WaitingLimits limits, const std::string& id) {
        return std::holds_alternative<PendingJob>(
            store->addJobWithin(limits, {}, id, JobKind::grade, "", "four"));
    };
    EXPECT_TRUE(added({2, 100}, "job_1"));
    EXPECT_TRUE(added({2, 8}, "job_2"));
    EXPECT_FALSE(added({2, 100}, "job_3"));
    EXPECT_FALSE(added({9, 11}, "job_3"));
    EXPECT_FALSE(store->isPending("job_3"));
    EXPECT_EQ(taken("a"), "job_1");
    EXPECT_TRUE(added({2, 8}, "job_3")) << "what is judged does not wait";
}

TEST_F(PostgresStoreTest, NewsGoToEveryProgram) {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<StoreNews> heard;
    const auto await = [&](const StoreNews& wanted) {
        std::unique_lock lock(mutex);
        changed.wait(lock,
                     [&] { return std::find(heard.begin(), heard.end(), wanted) != heard.end(); });
    };
    const auto other = open();
    other->listen([&](const StoreNews& news) {
        const std::lock_guard lock(mutex);
        heard.push_back(news);
        changed.notify_all();
    });
    await({});
    add("job_1");
    await({StoreNews::Kind::jobCame, ""});
    EXPECT_EQ(taken("a"), "job_1");
    store->cancel("job_1", "given up");
    await({StoreNews::Kind::cancelled, "job_1"});
    store->failJob("job_1", "given up", 2);
    await({StoreNews::Kind::jobOver, "job_1"});
    {
        const std::lock_guard lock(mutex);
        heard.clear();
    }
    // A connection that breaks is made anew, and what was missed may have been anything.
    m_cluster->query("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE "
                     "pid <> pg_backend_pid() AND backend_type = 'client backend'");
    await({});
    other->listen({});
}

TEST_F(PostgresStoreTest, TheClockIsTheDatabases) {
    const std::int64_t its =
        std::stoll(m_cluster->query("SELECT floor(extract(epoch FROM clock_timestamp()) * 1000)"));
    EXPECT_GE(store->nowMs(), its);
    EXPECT_LT(store->nowMs(), its + 3'600'000);
}

TEST_F(PostgresStoreTest, OldTablesAreTakenOverAndNewerOnesLeftAlone) {
    m_cluster->query("UPDATE format SET version = 99");
    try {
        (void)open();
        FAIL() << "opened";
    } catch (const StoreError& error) {
        EXPECT_THAT(error.what(), HasSubstr("newer"));
    }
    EXPECT_EQ(m_cluster->query("SELECT version FROM format"), "99");
}

TEST_F(PostgresStoreTest, ProgramsThatStartTogetherMakeTheTablesOnce) {
    store.reset();
    m_cluster->clear();
    std::vector<std::future<bool>> programs;
    for (int i = 0; i < 6; ++i) {
        programs.push_back(
            std::async(std::launch::async, [this] { return open()->pendingJobs().empty(); }));
    }
    for (auto& program : programs) EXPECT_TRUE(program.get());
}

TEST_F(PostgresStoreTest, CommitsAreOnTheDiskWhateverTheServersSettingsSay) {
    const auto settingAs = [&](const std::string& value) {
        m_cluster->query("ALTER DATABASE postgres SET synchronous_commit = " + value);
        SqlConnection connection(m_cluster->address());
        std::string setting = connection.query("SHOW synchronous_commit").text(0, 0);
        m_cluster->query("ALTER DATABASE postgres RESET synchronous_commit");
        return setting;
    };
    EXPECT_EQ(settingAs("off"), "on");
    EXPECT_EQ(settingAs("local"), "local") << "theirs to say where there are standbys";
}

TEST_F(PostgresStoreTest, AnErrorSaysWhatIsWrongAndNotWhatWasAsked) {
    m_cluster->query("ALTER TABLE payloads ADD CHECK (length(bytes) < 3)");
    try {
        add("job_secret");
        FAIL() << "added";
    } catch (const StoreError& error) {
        EXPECT_THAT(error.what(), HasSubstr("violates"));
        EXPECT_THAT(error.what(), Not(HasSubstr("secret")));
    }
    EXPECT_FALSE(store->isPending("job_secret")) << "as a whole or not at all";
    try {
        (void)openPostgresStore("postgresql://trevix:hidden@127.0.0.1:1/none");
        FAIL() << "opened";
    } catch (const StoreError& error) {
        EXPECT_THAT(error.what(), Not(HasSubstr("hidden")));
    }
}

TEST_F(PostgresStoreTest, AFullDiskIsSaidWithoutTheNamesOfTheServersFiles) {
    m_cluster->query("CREATE FUNCTION full_disk() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                     "RAISE EXCEPTION USING ERRCODE = '53100', MESSAGE = 'could not extend file "
                     "\"base/5/16384\": No space left on device'; END $$; CREATE TRIGGER full_disk "
                     "BEFORE INSERT ON payloads EXECUTE FUNCTION full_disk()");
    const std::uint64_t before = store->counts().errors;
    try {
        add("job_1");
        FAIL() << "added";
    } catch (const StoreError& error) {
        EXPECT_STREQ(error.what(), "the run store: the database's disk is full");
    }
    EXPECT_EQ(store->counts().errors, before + 1);
    EXPECT_FALSE(store->isPending("job_1"));
}

TEST_F(PostgresStoreTest, ADatabaseThatStopsAnsweringIsNotWaitedForLongerThanTheLimit) {
    SqlConnection connection(m_cluster->address(), 50ms);
    EXPECT_EQ(connection.query("SELECT 1").integer(0, 0), 1);
    m_cluster->freeze();
    EXPECT_THROW((void)connection.query("SELECT 1"), StoreError);
    EXPECT_FALSE(connection.isUsable()) << "the answer may still come";
    m_cluster->thaw();
}

/// Stands between one program and the server, and lets the server's answers through drop by drop
/// once it is told to. One connection; each wait of its own is a few milliseconds.
class DrippingRelay {
public:
    explicit DrippingRelay(const std::string& server)
        : m_listener(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        auto* const raw = reinterpret_cast<sockaddr*>(&address);
        EXPECT_EQ(bind(m_listener, raw, size), 0);
        EXPECT_EQ(listen(m_listener, 1), 0);
        EXPECT_EQ(getsockname(m_listener, raw, &size), 0);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this, server] { run(server); });
    }
    ~DrippingRelay() {
        m_ends = true;
        m_thread.join();
        ::close(m_listener);
    }
    DrippingRelay(const DrippingRelay&) = delete;
    DrippingRelay& operator=(const DrippingRelay&) = delete;

    [[nodiscard]] std::string address() const {
        return "postgresql://trevix@127.0.0.1:" + std::to_string(m_port) +
               "/postgres?sslmode=disable";
    }
    void drip() { m_drips = true; }

private:
    // False when the connection is over.
    static bool passOn(int from, int to, std::size_t most) {
        std::array<char, 4096> bytes{};
        const ssize_t size = read(from, bytes.data(), std::min(most, bytes.size()));
        return size > 0 && write(to, bytes.data(), static_cast<std::size_t>(size)) == size;
    }

    void run(const std::string& server) {
        const int client = accept(m_listener, nullptr, nullptr);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        server.copy(address.sun_path, sizeof address.sun_path - 1);
        const int database = ::socket(AF_UNIX, SOCK_STREAM, 0);
        EXPECT_EQ(connect(database, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        while (!m_ends) {
            std::array<pollfd, 2> ends{pollfd{client, POLLIN, 0}, pollfd{database, POLLIN, 0}};
            poll(ends.data(), ends.size(), 5);
            if (ends[0].revents != 0 && !passOn(client, database, 4096)) break;
            if (ends[1].revents != 0) {
                if (m_drips) std::this_thread::sleep_for(5ms);
                if (!passOn(database, client, m_drips ? 1 : 4096)) break;
            }
        }
        ::close(client);
        ::close(database);
    }

    const int m_listener;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_drips = false;
    std::atomic<bool> m_ends = false;
    std::thread m_thread;
};

TEST_F(PostgresStoreTest, AnAnswerThatComesDropByDropIsNotWaitedForLongerThanTheLimit) {
    const std::string address = m_cluster->address();
    DrippingRelay relay(address.substr(address.find("host=") + 5) + "/.s.PGSQL.5432");
    SqlConnection connection(relay.address(), 300ms);
    EXPECT_EQ(connection.query("SELECT 1").integer(0, 0), 1);
    relay.drip();
    // Each drop comes in time; all of them would take seconds.
    EXPECT_THROW((void)connection.query("SELECT repeat('x', 2000)"), StoreError);
    EXPECT_FALSE(connection.isUsable()) << "the rest may still come";
}

TEST_F(PostgresStoreTest, ABodyThatNobodyTakesIsNotWaitedForEither) {
    SqlConnection connection(m_cluster->address(), 50ms);
    m_cluster->freeze();
    const std::string large(std::size_t{16} << 20U, 'x');
    EXPECT_THROW((void)connection.query("SELECT length($1::bytea)", {SqlValue::bytes(large)}),
                 StoreError);
    m_cluster->thaw();
}

TEST_F(PostgresStoreTest, ADatabaseThatWasKilledIsGoneOnWithWhenItIsBack) {
    add("job_1");
    m_cluster->kill();
    EXPECT_THROW(add("job_2"), StoreError);
    m_cluster->start();
    add("job_3");
    EXPECT_TRUE(store->isPending("job_1"));
    EXPECT_FALSE(store->isPending("job_2"));
    EXPECT_TRUE(store->isPending("job_3"));
}

} // namespace
} // namespace trevix
