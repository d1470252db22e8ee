#include "platform/ports/proxy_rules.h"

#include "platform/fake/fake_environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvane {
namespace {

TEST(NamesProxies, IsForTheVariablesThatTheLibraryReads) {
    for (const char* name :
         {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        FakeEnvironment environment;
        EXPECT_FALSE(namesProxies(environment));
        environment.variables[name] = "";
        EXPECT_FALSE(namesProxies(environment)) << "empty, it names none";
        environment.variables[name] = "http://proxy:8080";
        EXPECT_TRUE(namesProxies(environment)) << name;
    }
    FakeEnvironment others;
    others.variables["HTTP_PROXY"] = "http://proxy:8080";
    others.variables["no_proxy"] = "*";
    EXPECT_FALSE(namesProxies(others));
}

TEST(UsableProxy, IsTheFirstThatTheLibraryKnows) {
    const auto of = [](const std::vector<std::string>& told) { return usableProxy(told); };
    EXPECT_EQ(of({}), std::nullopt) << "nothing is known, so the library is told nothing";
    EXPECT_EQ(of({"direct://"}), "");
    EXPECT_EQ(of({"DIRECT://", "http://late:1"}), "");
    EXPECT_EQ(of({"http://proxy:8080"}), "http://proxy:8080");
    EXPECT_EQ(of({"HTTP://Proxy:8080/"}), "http://Proxy:8080/");
    EXPECT_EQ(of({"https://me:word@proxy:8443"}), "https://me:word@proxy:8443");
    EXPECT_EQ(of({"socks://proxy:1080"}), "socks5h://proxy:1080");
    EXPECT_EQ(of({"socks5://[::1]:1080"}), "socks5h://[::1]:1080");
    EXPECT_EQ(of({"socks4://proxy:1080"}), "socks4://proxy:1080");
    EXPECT_EQ(of({"socks4a://proxy"}), "socks4a://proxy");
    EXPECT_EQ(of({"wpad://", "pac+http://x/y", "ftp://a", "", "http://", "http:///a",
                  "http://a b:1", "http://second:3128"}),
              "http://second:3128");
    EXPECT_EQ(of({"quic://proxy"}), std::nullopt);
}

} // namespace
} // namespace kelvane
