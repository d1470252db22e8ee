// Which addresses may work go to?

#include "critics/servers/server_address.h"

#include <gtest/gtest.h>

namespace trevix {
namespace {

ServerAddress taken(std::string_view url, bool elsewhere = false) {
    const auto address = serverAddress(url, elsewhere);
    const auto* error = std::get_if<AddressError>(&address);
    EXPECT_EQ(error, nullptr) << url << ": " << error->text;
    return error == nullptr ? std::get<ServerAddress>(address) : ServerAddress{};
}

TEST(ServerAddress, OfTheLoopbackIsTakenAsItIs) {
    EXPECT_EQ(taken("http://127.0.0.1:11434"),
              (ServerAddress{"http://127.0.0.1:11434", "", "127.0.0.1:11434", true}));
    EXPECT_EQ(taken("HTTP://LocalHost:1234/v1/").base, "http://localhost:1234/v1");
    EXPECT_EQ(taken("http://[::1]:8080").shown, "[::1]:8080");
    EXPECT_EQ(taken("http://127.255.0.9").base, "http://127.255.0.9");
    EXPECT_EQ(taken("https://localhost:8443/a/b//").base, "https://localhost:8443/a/b");
    EXPECT_TRUE(taken("http://localhost", true).onlyHere)
        << "leave to go elsewhere makes no other host of this one";
}

TEST(ServerAddress, OfASocketIsItsPath) {
    EXPECT_EQ(taken("http+unix://%2Frun%2Fuser%2F1000%2Fllm.sock/v1"),
              (ServerAddress{"http://localhost/v1", "/run/user/1000/llm.sock",
                             "/run/user/1000/llm.sock", true}));
}

TEST(ServerAddress, ElsewhereNeedsLeaveAndEncryption) {
    EXPECT_EQ(taken("https://models.example.org/v1", true),
              (ServerAddress{"https://models.example.org/v1", "", "models.example.org", false}));
    for (const char* url : {"https://models.example.org", "http://10.0.0.7:11434"}) {
        EXPECT_NE(std::get<AddressError>(serverAddress(url, false)).text.find("stays on this"),
                  std::string::npos)
            << url;
    }
    EXPECT_NE(std::get<AddressError>(serverAddress("http://10.0.0.7:11434", true))
                  .text.find("encrypted only"),
              std::string::npos);
}

TEST(ServerAddress, WhatOnlyLooksLikeTheLoopbackIsElsewhere) {
    for (const char* url :
         {"http://127.0.0.1.example.org", "http://localhost.example.org", "http://127.1",
          "http://0127.0.0.1", "http://127.0.0.01", "http://127.0.0.256", "http://127.0.0.1.",
          "http://0.0.0.0", "http://[::]", "http://[::ffff:127.0.0.1]", "http://2130706433"}) {
        EXPECT_TRUE(std::holds_alternative<AddressError>(serverAddress(url, false))) << url;
    }
}

TEST(ServerAddress, WhatIsNoneIsRefused) {
    for (const std::string& url : {std::string(),
                                   std::string("127.0.0.1:11434"),
                                   std::string("ftp://127.0.0.1"),
                                   std::string("file:///etc/passwd"),
                                   std::string("http://"),
                                   std::string("http:///v1"),
                                   std::string("http://127.0.0.1:0"),
                                   std::string("http://127.0.0.1:65536"),
                                   std::string("http://127.0.0.1:port"),
                                   std::string("http://127.0.0.1:"),
                                   std::string("http://user:word@127.0.0.1"),
                                   std::string("http://a@localhost"),
                                   std::string("http://127.0.0.1/?q=1"),
                                   std::string("http://127.0.0.1/#f"),
                                   std::string("http://127.0.0.1/a b"),
                                   std::string("http://127.0.0.1\\@example.org"),
                                   std::string("http://127.0.0.1/\r\nX: y"),
                                   std::string("http://exämple"),
                                   std::string("http+unix://relative.sock"),
                                   std::string("http+unix://%2Fa%00b"),
                                   std::string("http+unix://%2"),
                                   "http+unix://%2F" + std::string(103, 'a'),
                                   "http://127.0.0.1/" + std::string(1024, 'a')}) {
        EXPECT_TRUE(std::holds_alternative<AddressError>(serverAddress(url, true))) << url;
    }
}

} // namespace
} // namespace trevix
