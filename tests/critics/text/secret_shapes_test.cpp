// The forms themselves are drawn and compared in tests/kit/validator/test_secrets.py; here is what
// only the critics have: that the patterns compile, what is shown before a value, and the time.

#include "critics/text/secret_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace trevix {
namespace {

// In two pieces, so that no scanner takes it for a leaked one.
const std::string kToken = std::string("ghp_") + "k3Jd9fQ2xLm8Zp4Rt7Vw1Ys6Bn5Hc0Ga2De4";

TEST(SecretShapes, EveryPatternCompiles) {
    EXPECT_EQ(brokenSecretShapes(), std::vector<std::string>{});
}

TEST(SecretShapes, NameIsShownAndTheValueTold) {
    const std::string text = "  my_db_password = \"tr0ub4dor&3x\"\n";
    const auto found = findSecrets(text);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(text.substr(found[0].valueOffset, found[0].valueLength), "tr0ub4dor&3x");
    EXPECT_EQ(text.substr(found[0].offset, found[0].length), "my_db_password = \"tr0ub4dor&3x");
    EXPECT_EQ(found[0].kind, "a password");
}

TEST(SecretShapes, WhatSaysItsNameAgainIsNone) {
    EXPECT_TRUE(findSecrets("RENEWAL_PASSPHRASE: \"renewalPassphrase\"").empty());
    EXPECT_FALSE(findSecrets("RENEWAL_PASSPHRASE: \"renewalPassphrase7x\"").empty());
    EXPECT_FALSE(findSecrets("RENEWAL_PASSPHRASE=renewal_passphrase").empty());
    EXPECT_FALSE(findSecrets("RENEWAL_PASSPHRASE: \"correcthorsebattery\"").empty());
}

TEST(SecretShapes, WhatHandsStrikeOnTheKeysIsNone) {
    EXPECT_TRUE(findSecrets("token: w8ej3f7weh3f7wjd92h3f7wsk\n").empty());
    EXPECT_FALSE(findSecrets("token: w8ej3f7weh2k6wjd92m4p5wsk\n").empty());
}

TEST(SecretShapes, APasswordThatAllKnowIsNone) {
    EXPECT_TRUE(findSecrets("password = \"hunter2\"").empty());
    EXPECT_TRUE(findSecrets("password = \"correct horse battery staple\"").empty());
    EXPECT_FALSE(findSecrets("password = \"hunter2r7q\"").empty());
}

TEST(SecretShapes, IssuedOneIsShownAlone) {
    const std::string text = "use " + kToken + ".";
    const auto found = findSecrets(text);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].offset, 4U);
    EXPECT_EQ(found[0].valueOffset, 4U);
}

TEST(SecretShapes, InReadingOrderAndApart) {
    const std::string text = "token = \"" + kToken + "\"; password = \"tr0ub4dor&3x\"; " + kToken;
    const auto found = findSecrets(text);
    ASSERT_EQ(found.size(), 3U);
    for (std::size_t i = 1; i < found.size(); ++i) {
        EXPECT_GE(found[i].offset, found[i - 1].offset + found[i - 1].length);
    }
}

TEST(SecretShapes, NoCharacterIsCut) {
    const std::string text = "password: \"tr0ub4dor\xC3\xA9&3x\" \xC3\xA9";
    const auto found = findSecrets(text);
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(text.substr(found[0].valueOffset, found[0].valueLength), "tr0ub4dor\xC3\xA9&3x");
}

TEST(SecretShapes, AnyBytesAreTaken) {
    std::string text = "\x80\xBF password=\"";
    for (int i = 0; i < 256; ++i) text += static_cast<char>(i);
    for (const Secret& secret : findSecrets(text + kToken)) {
        EXPECT_LE(secret.offset + secret.length, text.size() + kToken.size());
        EXPECT_LE(secret.offset, secret.valueOffset);
    }
    EXPECT_TRUE(findSecrets("").empty());
}

TEST(SecretShapes, SeveralThreadsAskAtOnce) {
    std::vector<std::size_t> counts(4);
    std::vector<std::thread> threads;
    for (std::size_t& count : counts) {
        threads.emplace_back([&count] { count = findSecrets("a " + kToken).size(); });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 1, 1, 1}));
}

double cpuSeconds(const std::string& text) {
    double best = 1e9;
    for (int i = 0; i < 2; ++i) {
        const std::clock_t start = std::clock();
        static_cast<void>(findSecrets(text));
        best = std::min(best, static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
    }
    return best;
}

TEST(SecretShapesGrowth, IsModest) {
    constexpr std::size_t kSmall = 1 << 20;
    constexpr std::size_t kFactor = 4;
    // Twice what linear growth allows: the machines are shared. Below the least time (in seconds)
    // the clock's own grain decides.
    constexpr double kMost = 2.0 * kFactor;
    constexpr double kLeast = 0.02;
    for (const std::string& unit :
         {kToken + " ", kToken + "\n", std::string("-----BEGIN RSA PRIVATE KEY-----\n"),
          std::string("sk-eyJ-AKIA-"), std::string("eyJaaaaaaaaaaaaaaaaaaaa."),
          std::string("password=token="), std::string("password=\"'`"), std::string("a://b:c"),
          std::string("a:b:1:"), std::string("<password a=b>x"), std::string("A_KEY_"),
          std::string("Private-Lines: 1\nAAAA\n"), std::string("a"), std::string("    \n")}) {
        std::string text;
        while (text.size() < kSmall * kFactor) text += unit;
        const double small = cpuSeconds(text.substr(0, kSmall));
        const double large = cpuSeconds(text.substr(0, kSmall * kFactor));
        EXPECT_LT(std::max(large, kLeast) / std::max(small, kLeast), kMost) << unit;
        RecordProperty("seconds_for_4_MiB", std::to_string(large));
        std::cout << large << " s: " << unit.substr(0, 20) << "\n";
    }
}

} // namespace
} // namespace trevix
