// What is a LanguageTool server asked, and what is its answer worth?

#include "critics/servers/language_tool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace trevix {
namespace {

using nlohmann::json;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

const ServerAddress kServer{"http://127.0.0.1:8081", "", "127.0.0.1:8081", true};

json match(std::size_t offset, std::size_t length, const std::string& type = "grammar",
           const std::string& id = "HE_VERB_AGR") {
    return {{"message", "It does not agree."},
            {"offset", offset},
            {"length", length},
            {"rule", {{"id", id}, {"issueType", type}, {"category", {{"id", "GRAMMAR_X"}}}}}};
}

ServerAnswer answering(const json& matches, double confidence = 0.99) {
    const json body = {{"software", {{"name", "LanguageTool"}, {"version", "6.4"}}},
                       {"language", {{"detectedLanguage", {{"confidence", confidence}}}}},
                       {"matches", matches}};
    return {ServerAnswer::End::answered, 200, body.dump(), {}};
}

Critique critiqueOf(std::string_view text, const ServerAnswer& answer) {
    return critiqueOfLanguageTool(text, findSecrets(text), answer);
}

TEST(LanguageToolRequest, HasTheProseAndNothingElse) {
    const std::string text =
        "See `rm -rf` at https://x.example/a for ghp_A1b2C3d4E5f6G7h8I9j0K1l2M3n4O5p6Q7r8 now.\n";
    const auto request = languageToolRequest(kServer, text, findSecrets(text));
    EXPECT_EQ(request.path, "/v2/check");
    EXPECT_THAT(request.body, testing::StartsWith("language=auto&text=See%20"));
    for (const char* gone : {"rm", "x.example", "A1b2"}) {
        EXPECT_THAT(request.body, Not(HasSubstr(gone)));
    }
    EXPECT_THAT(request.body, HasSubstr("X%20now."));
    EXPECT_THAT(languageToolRequest(kServer, "a&b=c\n\xC3\xA9", {}).body,
                testing::EndsWith("a%26b%3Dc%0A%C3%A9"));
}

TEST(LanguageToolRequest, OfALongTextTheBeginningGoes) {
    std::string text;
    while (text.size() < 2 * kMostForLanguageTool) text += "The garden is open today.\n";
    const Critique critique = critiqueOf(text, answering(json::array()));
    ASSERT_THAT(critique.coverage.notChecked, SizeIs(1));
    EXPECT_EQ(critique.coverage.notChecked[0].why,
              "LanguageTool is asked about the first 50000 bytes only");
    EXPECT_LT(languageToolRequest(kServer, text, {}).body.size(), 2 * kMostForLanguageTool);
}

TEST(LanguageTool, PlacesAreThoseOfTheTextWhateverItCountsIn) {
    // The emoji is two units of UTF-16, four bytes, one column.
    const Critique critique = critiqueOf("A \xF0\x9F\x8C\xB1 h\xC3\xA9 he go out.",
                                         answering(json::array({match(8, 5)})));
    ASSERT_THAT(critique.findings, SizeIs(1));
    EXPECT_EQ(critique.findings[0].rule, "languagetool.HE_VERB_AGR");
    EXPECT_EQ(critique.findings[0].evidence, "he go");
    EXPECT_EQ(critique.findings[0].place, "line 1, column 8");
    EXPECT_EQ(critique.findings[0].severity, Severity::medium);
    EXPECT_THAT(critique.coverage.checkedBy,
                testing::ElementsAre(CheckedBy{
                    "LanguageTool", "6.4", "grammar and spelling, as LanguageTool knows them"}));
    EXPECT_TRUE(critique.coverage.known);
}

TEST(LanguageTool, HintsAboutStyleAreDroppedAndSlipsAreLow) {
    const Critique critique = critiqueOf(
        "He go out often.",
        answering(json::array({match(0, 2, "style"), match(0, 2, "typographical"),
                               match(3, 2, "misspelling", "MORFOLOGIK"), match(6, 3, "hint"),
                               match(10, 5, "duplication", "WORD_REPEAT")}),
                  0.5));
    ASSERT_THAT(critique.findings, SizeIs(2));
    EXPECT_EQ(critique.findings[0].severity, Severity::low);
    EXPECT_EQ(critique.findings[1].severity, Severity::medium);
    EXPECT_FALSE(critique.coverage.known) << "it is not sure of the language";
}

TEST(LanguageTool, WhatItDidNotSeeIsNotItsToJudge) {
    EXPECT_THAT(critiqueOf("Run `foo bar` now.", answering(json::array({match(4, 9)}))).findings,
                IsEmpty());
}

TEST(LanguageTool, EveryBadAnswerIsAGap) {
    using End = ServerAnswer::End;
    const std::string odd = "its answer is not understood";
    const struct {
        const char* name;
        ServerAnswer answer;
        std::string why;
    } cases[] = {
        {"nobody", {End::notReached, 0, "", {}}, "its server was not reached"},
        {"broken", {End::broken, 0, "", {}}, "its server broke off, or is none of its kind"},
        {"hangs", {End::outOfTime, 0, "", {}}, "it did not answer within 20 s"},
        {"gigabyte", {End::tooMuch, 200, "", {}}, "it answered more than is read of it"},
        {"stopped", {End::cancelled, 0, "", {}}, "it was stopped"},
        {"status", {End::answered, 500, "", {}}, "its server answered with status 500"},
        {"garbage", {End::answered, 200, "\xff{", {}}, odd},
        {"half", {End::answered, 200, R"({"matches":[{"off)", {}}, odd},
        {"no matches", {End::answered, 200, "{}", {}}, odd},
        {"texts", answering(json::array({"he"})), odd},
        {"no rule", answering(json::array({{{"offset", 0}, {"length", 1}}})), odd},
        {"behind the end", answering(json::array({match(9999, 1)})), odd},
        {"too long", answering(json::array({match(0, 600)})), odd},
        {"negative", answering(json::array({{{"offset", -1}, {"length", 1}, {"rule", {}}}})), odd},
        {"forged rule", answering(json::array({match(0, 2, "grammar", "../a b")})), odd},
    };
    for (const auto& [name, answer, why] : cases) {
        const Critique critique = critiqueOf("He go out often.", answer);
        EXPECT_THAT(critique.findings, IsEmpty()) << name;
        ASSERT_THAT(critique.coverage.notChecked, SizeIs(1)) << name;
        EXPECT_EQ(critique.coverage.notChecked[0].why, "LanguageTool was asked, but " + why)
            << name;
    }
}

} // namespace
} // namespace trevix
