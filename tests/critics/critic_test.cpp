#include "critics/critic.h"
#include "critics/findings/verdict_rule.h"
#include "critics/picture/image_critic.h"
#include "critics/sheet/sheet_critic.h"
#include "tests/critics/critic_cases.h"
#include "text/unicode.h"

#include <random>
#include <string>
#include <thread>
#include <vector>

namespace trevix {
namespace {

Submission submission(std::string modality, std::vector<Part> parts) {
    Submission made;
    made.modality = std::move(modality);
    made.parts = std::move(parts);
    return made;
}

Part binaryPart(std::string mimeType, std::string bytes) {
    Part part;
    part.mimeType = std::move(mimeType);
    part.name = "work.bin";
    part.bytes = std::move(bytes);
    part.isText = false;
    return part;
}

// Each critic is told from the others by a rule that only it has.
const char* const kMarkdownFault = "# One\n\nSome text is here.\n\n### Three\n\nMore text here.\n";
const char* const kCodeFault = "def f():\n    return 1\n    g()\n";

TEST(Critique, TheTypeOfAPartChoosesItsCritic) {
    struct Case {
        const char* name;
        std::string modality;
        Part part;
        std::vector<std::string> rules;
    };
    const std::vector<Case> cases = {
        {"plain text", "text", textPart(kMarkdownFault), {}},
        {"markdown",
         "text",
         textPart(kMarkdownFault, "a.md", "text/markdown"),
         {"document.heading_order"}},
        {"type with a parameter",
         "text",
         textPart(kMarkdownFault, "a.md", "Text/Markdown; charset=utf-8"),
         {"document.heading_order"}},
        {"document by modality", "document", textPart(kMarkdownFault), {"document.heading_order"}},
        {"code", "text", textPart(kCodeFault, "a.txt", "text/x-code"), {"code.dead_code"}},
        {"code by modality", "Code", textPart(kCodeFault), {"code.dead_code"}},
        {"the type wins over the modality",
         "code",
         textPart(kMarkdownFault, "a.md", "text/markdown"),
         {"document.heading_order"}},
        {"another modality is text",
         "outcome_metric",
         textPart("We meet at the the hall."),
         {"text.doubled_word"}},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(rulesOf(critique(submission(entry.modality, {entry.part})).findings), entry.rules)
            << entry.name;
    }
}

TEST(Critique, SheetsAndPicturesReachTheirCritics) {
    const Part sheet = textPart("a\tb\n1\t2\t3\n", "a.tsv", "text/tab-separated-values");
    EXPECT_EQ(critique(submission("text", {sheet})).findings, critiqueSheet(sheet).findings);
    const Part plain = textPart("a\tb\n1\t2\t3\n");
    EXPECT_EQ(critique(submission("spreadsheet", {plain})).findings, critiqueSheet(plain).findings);
    const Part picture = binaryPart("image/png", "no picture");
    PictureAllowance allowance;
    EXPECT_EQ(critique(submission("ui_ux", {picture})).findings,
              critiqueImage(picture, "ui_ux", allowance).findings);
}

TEST(Critique, WhatCannotBeReadIsAFinding) {
    for (const std::string type : {"application/zip", "image/jpeg", "video/mp4", ""}) {
        const auto findings = critique(submission("deck", {binaryPart(type, "\x01\x02")})).findings;
        ASSERT_EQ(findings.size(), 1U) << type;
        EXPECT_EQ(findings[0].rule, "artifact.unreadable");
        EXPECT_EQ(findings[0].severity, Severity::high);
        EXPECT_EQ(findings[0].place, "part 1 (work.bin)");
        EXPECT_EQ(findings[0].evidence, type.empty() ? "no type" : type);
        EXPECT_NE(findings[0].detail.find(findings[0].place), std::string::npos);
        EXPECT_NE(findings[0].detail.find(findings[0].evidence), std::string::npos);
    }
}

TEST(Critique, AFileOfAReadableKindThatCannotBeReadSaysWhy) {
    for (const std::string type :
         {"application/pdf",
          "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
          "application/vnd.oasis.opendocument.spreadsheet"}) {
        const Critique made = critique(submission("document", {binaryPart(type, "\x01\x02")}));
        ASSERT_EQ(made.findings.size(), 1U) << type;
        EXPECT_EQ(made.findings[0].rule, "artifact.unreadable");
        EXPECT_EQ(made.findings[0].place, "part 1 (work.bin)");
        EXPECT_NE(made.findings[0].detail.find(made.findings[0].evidence), std::string::npos);
        EXPECT_EQ(made.findings[0].evidence.find(type), std::string::npos);
        ASSERT_EQ(made.coverage.notChecked.size(), 1U) << type;
        EXPECT_EQ(made.coverage.notChecked[0].why, made.findings[0].evidence);
        EXPECT_FALSE(made.coverage.known);
    }
}

TEST(Critique, AnEmptySubmissionHasOneFinding) {
    const auto none = critique(submission("text", {})).findings;
    ASSERT_EQ(none.size(), 1U);
    EXPECT_EQ(none[0].rule, "artifact.empty");
    const Critique empty =
        critique(submission("text", {textPart(""), binaryPart("image/png", ""), Part{}}));
    ASSERT_EQ(empty.findings.size(), 1U);
    EXPECT_EQ(empty.findings[0].rule, "artifact.empty");
    EXPECT_EQ(judge(empty).band, Band::route_to_fix);
}

TEST(Critique, AFileThatMarksAFolderMayBeEmpty) {
    for (const std::string name : {"__init__.py", "src/pkg/__init__.py", "src\\pkg\\py.typed",
                                   "__init__.pyi", "docs/.gitkeep", ".keep", ".nojekyll"}) {
        for (const std::string text : {"", "\n"}) {
            EXPECT_TRUE(critique(submission("code", {textPart(text, name)})).findings.empty())
                << name;
        }
    }
    // Beside other work it is passed over; other files stay empty, also by a like name.
    const auto beside =
        critique(submission("code", {textPart("", "__init__.py"), textPart("", "my__init__.py"),
                                     textPart("x = 1\n", "a.py")}))
            .findings;
    ASSERT_EQ(beside.size(), 1U);
    EXPECT_EQ(beside[0].place, "part 2 (my__init__.py)");
    const auto mixed =
        critique(submission("code", {textPart("", "__init__.py"), textPart("", "a.py")})).findings;
    ASSERT_EQ(mixed.size(), 1U);
    EXPECT_EQ(mixed[0].place, "the submission");
    EXPECT_TRUE(
        critique(submission("code", {textPart("eval(x)\n", "__init__.py")})).findings.size() == 1U);
}

TEST(Critique, SeveralPartsAreToldApart) {
    const auto findings =
        critique(submission("text", {textPart("We meet at the the hall.", "a.txt"), Part{},
                                     textPart("We meet in the the park.", "b.txt")}))
            .findings;
    ASSERT_EQ(findings.size(), 3U);
    EXPECT_EQ(findings[0].place, "part 1 (a.txt), line 1, column 12");
    EXPECT_EQ(findings[1].rule, "artifact.empty");
    EXPECT_EQ(findings[1].place, "part 2");
    EXPECT_EQ(findings[2].place, "part 3 (b.txt), line 1, column 12");
    EXPECT_EQ(findings[2].detail, "In part 3 (b.txt): Line 1, column 12: “the the” says the same "
                                  "word twice.");
}

TEST(Critique, SeveritiesHaveTheirNames) {
    EXPECT_EQ(name(Severity::low), "LOW");
    EXPECT_EQ(name(Severity::medium), "MEDIUM");
    EXPECT_EQ(name(Severity::high), "HIGH");
    EXPECT_EQ(name(Severity::critical), "CRITICAL");
}

TEST(Critique, OfAVeryLongTextTheBeginningIsRead) {
    constexpr std::size_t kMiB = std::size_t{1} << 20U;
    struct Case {
        const char* name;
        std::string mimeType;
        std::string line;
        std::string fault; ///< Stands in the first line.
        std::string rule;
        std::size_t most;
    };
    // Long lines that are soon read.
    const std::string cell(200, 'x');
    const std::vector<Case> cases = {
        {"a.txt", "text/plain", std::string(200, '=') + "\n", "The the (house.\n",
         "text.doubled_word", 8 * kMiB},
        {"a.json", "text/x-code", "\"" + cell + "\",\n", "[\n", "", 4 * kMiB},
        {"a.csv", "text/csv", cell + "1," + cell + "2\n", "a,b\n1,2,3\n", "sheet.ragged_row",
         4 * kMiB}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        std::string text = each.fault;
        while (text.size() <= each.most) text += each.line;
        Part part = textPart(text, each.name, each.mimeType);
        const Critique cut = critique(submission("document", {part}));
        if (each.rule.empty()) {
            EXPECT_EQ(rulesOf(cut.findings), std::vector<std::string>{})
                << "what is not closed may be closed behind";
        } else {
            const auto found = rulesOf(cut.findings);
            EXPECT_NE(std::ranges::find(found, each.rule), found.end());
        }
        EXPECT_FALSE(cut.coverage.known);
        ASSERT_FALSE(cut.coverage.notChecked.empty());
        EXPECT_EQ(cut.coverage.notChecked.back().what,
                  "what stands behind the first " + std::to_string(each.most / kMiB) + " MiB");
    }
    // No line ends, and no character of three bytes is cut.
    std::string wide = "a";
    while (wide.size() <= 8 * kMiB) wide += "\u20AC";
    const auto found = rulesOf(critique(submission("document", {textPart(wide)})).findings);
    EXPECT_EQ(std::ranges::find(found, "text.encoding"), found.end());
}

TEST(Critique, WarmsUpOnceFromManyThreads) {
    std::vector<std::thread> threads;
    std::vector<std::vector<Finding>> results(8);
    for (std::size_t i = 0; i < results.size(); ++i) {
        threads.emplace_back([&results, i] {
            warmUp();
            results[i] =
                critique(submission("text", {textPart("On Monday, 3 March 2026 we we go.")}))
                    .findings;
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const auto& result : results) {
        EXPECT_EQ(result, results[0]);
        EXPECT_EQ(rulesOf(result), (std::vector<std::string>{"text.doubled_word", "text.weekday"}));
    }
}

class Noise {
public:
    explicit Noise(unsigned seed) : m_random(seed) {}

    std::size_t below(std::size_t limit) { return static_cast<std::size_t>(m_random() % limit); }

    std::string text() {
        static const std::vector<std::string> pieces = {"(",
                                                        ")",
                                                        "[",
                                                        "]",
                                                        "{",
                                                        "}",
                                                        "\"",
                                                        "'",
                                                        "`",
                                                        "```\n",
                                                        "~~~",
                                                        "\n",
                                                        "\r\n",
                                                        "\r",
                                                        "\n\n",
                                                        " ",
                                                        "\t",
                                                        "# ",
                                                        "## ",
                                                        "- ",
                                                        "1. ",
                                                        "| a | b |\n",
                                                        "|---|---|\n",
                                                        "[x](",
                                                        "[^1]",
                                                        "[^1]: ",
                                                        "<!--",
                                                        "-->",
                                                        "<<<<<<< ",
                                                        "=======\n",
                                                        ">>>>>>> ",
                                                        "TODO",
                                                        "the the ",
                                                        "31 April ",
                                                        "Monday, 3 March 2026 ",
                                                        " to ",
                                                        "3 May 2026",
                                                        "2026-02-30",
                                                        "password = \"",
                                                        "AKIA",
                                                        "-----BEGIN PRIVATE KEY-----",
                                                        "eyJ",
                                                        "://a:b@c",
                                                        "\"\"\"",
                                                        "'''",
                                                        "R\"x(",
                                                        "r#\"",
                                                        "//",
                                                        "/*",
                                                        "*/",
                                                        "#if ",
                                                        "#else\n",
                                                        "#endif\n",
                                                        "<<EOF\n",
                                                        "EOF\n",
                                                        "${",
                                                        "$(",
                                                        "case x in ",
                                                        "esac",
                                                        "return ",
                                                        "if (",
                                                        "while (0)",
                                                        "catch (e) {}",
                                                        "except:\n pass",
                                                        "def f():\n",
                                                        "func ",
                                                        "SELECT * FROM a",
                                                        " + ",
                                                        "f\"{x}\"",
                                                        "key: ",
                                                        "---\n",
                                                        ": |\n",
                                                        "\\",
                                                        "\xFF",
                                                        "\xC3",
                                                        "\xEF\xBF\xBD",
                                                        "Ã©",
                                                        "“",
                                                        "”",
                                                        "„",
                                                        "«",
                                                        "»",
                                                        "é",
                                                        "\xF0\x9F\x91\xA9",
                                                        "a",
                                                        "Z",
                                                        "9",
                                                        ".",
                                                        ",",
                                                        "!",
                                                        "?",
                                                        "…",
                                                        "\x01",
                                                        std::string(1, '\0'),
                                                        "{{name}}",
                                                        "Table 4",
                                                        "e.g. "};
        std::string made;
        for (std::size_t i = below(60); i > 0; --i) {
            if (below(4) == 0) {
                made += static_cast<char>(below(256));
            } else {
                made += pieces[below(pieces.size())];
            }
        }
        return made;
    }

private:
    std::mt19937 m_random;
};

/// Whatever the text, the findings are sound: bounded, valid and the same each time.
void expectSound(const Submission& made) {
    const Critique critiqued = critique(made);
    EXPECT_EQ(critiqued, critique(made));
    for (const Finding& finding : critiqued.findings) {
        EXPECT_FALSE(finding.rule.empty());
        EXPECT_FALSE(finding.place.empty());
        EXPECT_FALSE(finding.criterion.empty());
        EXPECT_TRUE(kelvane::text::isValidUtf8(finding.detail)) << finding.rule;
        EXPECT_LE(kelvane::text::characterCount(finding.evidence), 120U) << finding.rule;
    }
    const Judgement judgement = judge(critiqued);
    EXPECT_GE(judgement.score, 0.0);
    EXPECT_LE(judgement.score, 1.0);
}

const std::vector<std::string>& fileNames() {
    static const std::vector<std::string> names = {
        "a.txt", "a.py", "a.js",   "a.ts",  "a.c",    "a.cpp", "a.java", "a.go",  "a.rs",
        "a.sh",  "a.rb", "a.html", "a.css", "a.json", "a.sql", "a.yaml", "a.php", "a.cs"};
    return names;
}

TEST(Critique, NoTextMakesItFail) {
    Noise noise(20260303);
    for (int i = 0; i < 2000; ++i) {
        const std::string text = noise.text();
        const std::string& file = fileNames()[noise.below(fileNames().size())];
        for (const std::string modality : {"text", "document", "code"}) {
            expectSound(submission(modality, {textPart(text, file)}));
        }
    }
}

TEST(Critique, CutAndChangedWorkDoesNotMakeItFail) {
    const std::vector<std::string> samples = {
        "# A\n\nSee [a](#b).[^1]\n\n| a |\n|---|\n| 1 |\n\n```c\nint x;\n```\n\n[^1]: Note.\n",
        ("int f(const char* s) {\n    // note\n    return s[0] == '\\'' ? R\"(x)\"[0] : g({1, "
         "2});\n}\n"),
        "def f(x):\n    '''doc'''\n    try:\n        return {'a': [x]}\n    except A:\n        b\n",
        "const a = `x ${f(`y ${z}`)}`; const r = /[/\"]+/g; // end\n",
        "case $x in\n  a) echo \"$(b \"c\")\" ;;\nesac\ncat <<-'END'\n  text\n  END\n",
        "{\"a\": [1, {\"b\": \"\\u00e9\"}], \"c\": null}\n",
        "a:\n  - b: 'x'\n    c: |\n      text: here\n  - {d: [1, 2]}\n",
        ("Dear [Name],\n\nwe meet on Monday, 3 March 2026 (see „the plan“ and\n\n"
         "PLEASE READ THIS NOW!!!\n")};
    Noise noise(7);
    for (const std::string& sample : samples) {
        for (std::size_t cut = 0; cut <= sample.size(); ++cut) {
            for (const std::string modality : {"text", "document", "code"}) {
                (void)critique(submission(modality, {textPart(sample.substr(0, cut))})).findings;
                (void)critique(submission(modality, {textPart(sample.substr(cut))})).findings;
            }
        }
        for (int i = 0; i < 60; ++i) {
            std::string changed = sample;
            for (int j = 0; j < 4; ++j) {
                changed[noise.below(changed.size())] = static_cast<char>(noise.below(256));
            }
            for (const std::string modality : {"text", "document", "code"}) {
                const std::string& file = fileNames()[noise.below(fileNames().size())];
                expectSound(submission(modality, {textPart(changed, file)}));
            }
        }
    }
}

TEST(Critique, DeepAndLongTextIsReadToItsEnd) {
    const std::size_t count = 20'000;
    for (const std::string piece :
         {"(",     "[",        "{",  "\"",   "'", "`",       "<",    "[x](",
          "{{",    "a@",       "!",  ". ",   "#", "- ",      "| ",   "<!--",
          "`` ` ", "if (a) {", "${", "$(\"", "/", "return;", "TBD ", "the the "}) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += piece;
        for (const std::string modality : {"text", "document", "code"}) {
            const auto findings = critique(submission(modality, {textPart(text, "a.js")})).findings;
            EXPECT_LT(findings.size(), 1000U) << piece;
        }
    }
}

} // namespace
} // namespace trevix
