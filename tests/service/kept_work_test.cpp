#include "service/kept_work.h"

#include "text/unicode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace trevix {
namespace {

using testing::HasSubstr;
using testing::Not;

Part text(std::string content) {
    return {"text/plain", "a.txt", std::move(content), "", true};
}

std::string png(std::size_t size) {
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    bytes.resize(size, 'x');
    return bytes;
}

TEST(KeptWork, TextsAndPicturesAreKeptByTheirNumber) {
    const KeptWork kept = keptWork({text("one"),
                                    {"application/pdf", "b.pdf", "", "%PDF-", false},
                                    text(""),
                                    {"image/png", "c.png", "", png(100), false}});
    EXPECT_EQ(kept, (KeptWork{{0, true, "one"}, {3, false, png(100)}}));
}

TEST(KeptWork, WhatIsTooLargeIsNotKept) {
    EXPECT_EQ(keptWork({text(std::string(kLargestKeptText, 'x'))}).size(), 1U);
    EXPECT_TRUE(keptWork({text(std::string(kLargestKeptText + 1, 'x'))}).empty());
    EXPECT_TRUE(keptWork({{"image/png", "", "", png(kLargestKeptPicture + 1), false}}).empty());
    std::vector<Part> many(20, text(std::string(std::size_t{1} << 20U, 'x')));
    EXPECT_EQ(keptWork(many).size(), 8U) << "of all parts together";
}

TEST(KeptWork, SecretsAreBlottedOutAndColumnsStay) {
    const std::string source = "before\nkey = \"AKIA2E0A8F3B244C9986\" # behind é\nlast";
    const std::string kept = withoutSecrets(source);
    EXPECT_THAT(kept, Not(HasSubstr("2E0A8F3B")));
    EXPECT_THAT(kept, HasSubstr("AKIA••"));
    EXPECT_THAT(kept, HasSubstr("\" # behind é\nlast"));
    EXPECT_EQ(kelvane::text::characterCount(kept), kelvane::text::characterCount(source));
    EXPECT_EQ(withoutSecrets("nothing \xff here"), "nothing \xff here");
}

TEST(KeptWork, AKeyOfSeveralLinesKeepsItsLines) {
    std::string source = "a\n-----BEGIN RSA PRIVATE KEY-----\n";
    for (int i = 0; i < 6; ++i) {
        source += "MIIEpAIBAAKCAQEA7bq" + std::to_string(i) +
                  "8Qm2xVw9zT4rYpLk3JhGfDsAq1WeRtYuIoPzXcVb\n";
    }
    source += "-----END RSA PRIVATE KEY-----\nend\n";
    const std::string kept = withoutSecrets(source);
    EXPECT_THAT(kept, Not(HasSubstr("AIBAAKCAQEA7bq3")));
    EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'),
              std::count(source.begin(), source.end(), '\n'));
    EXPECT_THAT(kept, HasSubstr("\nend\n"));
}

} // namespace
} // namespace trevix
