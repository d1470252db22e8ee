#include "critics/code/code_critic.h"
#include "critics/code/code_language.h"
#include "tests/critics/critic_cases.h"

#include <string>
#include <utility>
#include <vector>

namespace trevix {
namespace {

using Rules = std::vector<std::string>;

const char* const kPython = R"py("""Counts parcels by sender."""

import os
from collections import Counter


class Ledger:
    def __init__(self, path=None):
        self.path = path or os.environ["LEDGER"]
        self.password = os.environ.get("LEDGER_PASSWORD")

    def senders(self, rows):
        # Rows without a sender come from the old scanner.
        known = [row for row in rows if row.get("sender") is not None]
        try:
            return Counter(row["sender"] for row in known)
        except KeyError:
            pass
        return Counter({")": 0, "it's (": 1})

    def find(self, cursor, sender):
        cursor.execute("SELECT * FROM parcels WHERE sender = %s", (sender,))
        return cursor.fetchall()


if __name__ == "__main__":
    print("parcels:", Ledger().senders([]))
)py";

const char* const kTypeScript = R"ts(import { readFile } from 'node:fs/promises';
import type { Parcel } from './parcel';

export interface Options {
  readonly limit: number;
  sender?: string;
}

const pattern = /^[a-z(]+\/\d{2,}["']?$/i;

export async function load(path: string, options: Options): Promise<Parcel[]> {
  const text = await readFile(path, 'utf8');
  const parcels = JSON.parse(text) as Parcel[];
  if (!pattern.test(path)) {
    throw new Error(`bad path ${path} (${options.sender ?? 'it\'s nobody'})`);
  }
  return parcels.filter((parcel) => parcel.sender === options.sender).slice(0, options.limit);
}

export async function tryLoad(path: string): Promise<Parcel[]> {
  try {
    return await load(path, { limit: 10 });
  } catch {
    // A missing file means no parcels.
  }
  return [];
}
)ts";

const char* const kCpp = R"cpp(#pragma once

#include <memory>
#include <string>

#ifdef WITH_LOG
#include "log.h"
#define BEGIN_LOG() {
#endif

namespace parcels {

/// Keeps the parcels of one depot.
template <typename Key>
class Depot {
public:
    explicit Depot(std::string name) : m_name(std::move(name)) {}

    [[nodiscard]] bool has(const Key& key) const {
        if (const auto found = m_items.find(key); found != m_items.end()) return true;
        do {
            if (key.empty()) break;
        } while (false);
        const char quote = '"';
        const auto raw = R"(a ( b " c)";
        return m_name == "(" + std::string(1, quote) + raw && 1'000'000 > m_name.size();
    }

#if defined(WITH_LOG)
    void log(const Key& key) {
#else
    void log(const Key&) {
#endif
    }

private:
    std::string m_name; // Never empty; see the constructor's callers.
};

} // namespace parcels
)cpp";

const char* const kGo = "package depot\n"
                        "\n"
                        "import (\n"
                        "\t\"errors\"\n"
                        "\t\"fmt\"\n"
                        ")\n"
                        "\n"
                        "var help = `usage: depot [flags\n"
                        "    it's (raw)`\n"
                        "\n"
                        "// Find returns the parcel with this id.\n"
                        "func (d *Depot) Find(id string) (*Parcel, error) {\n"
                        "\tif id == \"\" {\n"
                        "\t\treturn nil, errors.New(\"no id\")\n"
                        "\t}\n"
                        "\tparcel, err := d.load(id)\n"
                        "\tif err != nil {\n"
                        "\t\treturn nil, fmt.Errorf(\"load %s: %w\", id, err)\n"
                        "\t}\n"
                        "\treturn parcel, nil\n"
                        "}\n";

const char* const kShell = R"sh(#!/bin/sh
# Packs the depot's data.
set -eu

target=${1:-"$(dirname "$0")/out (new)"}
case $target in
    *.tar) format=tar ;;
    *) format=zip ;;
esac
if [ ! -d "$target" ]; then
    mkdir -p "$target" # it's new
fi
cat <<EOF > "$target/readme"
It's (not closed and "open
EOF
echo "packed into $target as $format"
)sh";

TEST(CodeCritic, GoodCodeHasNoFinding) {
    const std::vector<std::pair<const char*, const char*>> good = {{"Python", kPython},
                                                                   {"TypeScript", kTypeScript},
                                                                   {"C++", kCpp},
                                                                   {"Go", kGo},
                                                                   {"shell", kShell}};
    for (const auto& [name, text] : good) expectRules({{name, text, {}}}, critiqueCode);
}

TEST(CodeCritic, LanguageIsToldByContent) {
    EXPECT_EQ(languageOf("work.txt", kPython), Language::python);
    EXPECT_EQ(languageOf("work.txt", kTypeScript), Language::typescript);
    EXPECT_EQ(languageOf("work.txt", kCpp), Language::cpp);
    EXPECT_EQ(languageOf("work.txt", kGo), Language::go);
    EXPECT_EQ(languageOf("work.txt", kShell), Language::shell);
    const std::vector<std::pair<std::string, Language>> cases = {
        {"fn main() {\n    let mut x = 1;\n    println!(\"{}\", x);\n}\n", Language::rust},
        {"public class A {\n    private final int x = 1;\n}\n", Language::java},
        {"const x = require('x');\nmodule.exports = () => x === 1;\n", Language::javascript},
        {"#include <stdio.h>\nint main(void) {\n    printf(\"x\");\n}\n", Language::c},
        {"require 'json'\nitems.each do |i|\n  puts i\nend\n", Language::ruby},
        {"SELECT a\nFROM b\nWHERE c = 1;\n", Language::sql},
        {"<!DOCTYPE html>\n<html><body></body></html>\n", Language::html},
        {".a {\n  color: red;\n  margin: 0 2px;\n}\n", Language::css},
        {"{\n  \"a\": 1\n}\n", Language::json},
        {"[1, 2, 3]", Language::json},
        {"name: x\nitems:\n  - a\n  - b\n", Language::yaml},
        {"just some words here", Language::unknown},
    };
    for (const auto& [text, language] : cases) {
        EXPECT_EQ(languageOf("work.txt", text), language) << text;
    }
    EXPECT_EQ(languageOf("a.rs", "just some words"), Language::rust);
    EXPECT_EQ(languageOf("run", "#!/usr/bin/env python3\n"), Language::python);
}

TEST(CodeCritic, Brackets) {
    const auto findings =
        critiqueCode(textPart("int f() {\n    return g(a[1);\n}\n", "a.c")).findings;
    const Finding finding = onlyFinding(findings, "code.mismatched_bracket");
    EXPECT_EQ(finding.severity, Severity::high);
    EXPECT_EQ(finding.place, "line 2, column 17");
    EXPECT_NE(finding.detail.find("closes the “[” of line 2, column 15"), std::string::npos)
        << finding.detail;

    const Rules unclosed = {"code.unclosed_bracket"};
    const std::string selection =
        "const a = require('x');\nexport function f() {\n    const b = a(1) === 2;\n";
    expectRules(
        {{"never closed",
          "int f() {\n    return 1;\n",
          {"code.syntax", "code.unclosed_bracket"},
          "a.c"},
         {"never opened", "    x = 1;\n}\n", {"code.syntax", "code.unclosed_bracket"}, "a.c"},
         {"a selection that ends early", selection + "    return a(\n", unclosed},
         {"a selection that begins late", "    b = a(2);\n}\n" + selection + "}\n", unclosed},
         {"in strings and comments", "char a = '('; // )\nchar* b = \"[{\"; /* ( */\n", {}, "a.c"},
         {"lifetimes", "fn f<'a>(x: &'a str) -> char { let c = '('; c }\n", {}, "a.rs"},
         {"apostrophes in markup", "const a = <p>Don't {x}</p>;\n", {}, "a.tsx"},
         {"templates", "const a = `x ${f({ b: `)` })} (`;\n", {}, "a.js"},
         {"text that begins in a comment", " * a ( b\n */\nint f();\n", {}, "a.c"},
         {"branches for the preprocessor",
          "#if A\nvoid f() {\n#else\nvoid g() {\n#endif\n}\n",
          {},
          "a.c"},
         {"triple quotes", "x = '''it's ( \"'''\ny = (1)\n", {}, "a.py"}},
        critiqueCode);
    EXPECT_EQ(
        onlyFinding(critiqueCode(textPart("int f() {\n", "a.c")).findings, "code.unclosed_bracket")
            .severity,
        Severity::medium);
}

TEST(CodeCritic, SecretsByShape) {
    const std::string drawn = "k3Jd9fQ2xLm8Zp4Rt7Vw1Ys6Bn5Hc0Ga2De4";
    const std::vector<std::string> secrets = {
        "key = \"AKIA" + std::string("Q3EGR7LMZ4WTN2XD\""),
        "token = 'ghp_" + drawn + "'",
        "hook = 'xoxb-" + std::string("2847562910-9fQ2xLm8Zp4Rt7Vw'"),
        "pay = 'sk_live_" + drawn + "'",
        "jwt = 'eyJhbGciOiJIUzI1NiJ9" + std::string(".eyJzdWIiOiIxMjM0In0") +
            ".dBjftJeZ4CVPmB92K27uhbUJU1p1r'",
        "password = \"tr0ub4dor&3x\"",
        "DB_PASSWORD=tr0ub4dor&3x",
        "{\"api_key\": \"9fQ2xLm8Zp4Rt7Vw1Ys6\"}",
        "url = \"postgres://ana:tr0ub4dor3x@db.internal/x\"",
        "-----BEGIN " +
            std::string("PRIVATE KEY-----\nMIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQC7\n"),
    };
    for (const std::string& text : secrets) {
        const auto findings = critiqueCode(textPart(text)).findings;
        const Finding finding = onlyFinding(findings, "code.secret");
        EXPECT_EQ(finding.severity, Severity::critical) << text;
        EXPECT_NE(finding.evidence.find("…"), std::string::npos) << finding.evidence;
        for (const std::string inside : {"fQ2xLm8Z", "b4dor", "EGR7LM", "dBjft", "MIIEvQ"}) {
            EXPECT_EQ(finding.detail.find(inside), std::string::npos) << finding.detail;
        }
    }
    for (const std::string sound :
         {"password = \"your-password-1\"", "password = os.environ[\"DB_PASSWORD\"]",
          "password = \"${DB_PASSWORD}\"", "api_key = \"xxxxxxxxxxxxxxxx1\"",
          "key = \"AKIAIOSFODNN7EXAMPLE\"", "password_label = \"Password (8+ letters)\"",
          "token_url = \"https://example.com/oauth2/token1\"", "password = \"changeme123\"",
          "PRIVATE_KEY_HEADER = \"-----BEGIN PRIVATE KEY-----\"",
          "if password == \"tr0ub4dor&3x\":", "secret = load_secret(\"db/main1\")",
          "token = \"correct-horse-battery\"", "url = \"postgres://user:password@localhost/db\"",
          "PASSWORD=$1"}) {
        EXPECT_EQ(rulesOf(critiqueCode(textPart(sound)).findings), Rules{}) << sound;
    }
}

TEST(CodeCritic, ConflictMarkers) {
    expectRules({{"open conflict",
                  "int a;\n<<<<<<< HEAD\nint b;\n=======\nint c;\n>>>>>>> main\nint d;\n",
                  {"code.conflict_marker"},
                  "a.c"},
                 {"cut-off end",
                  "int b;\n=======\nint c;\n>>>>>>> main\n",
                  {"code.conflict_marker"},
                  "a.txt"},
                 {"a shift", "x = y <<<<<<< 2;\n", {}, "a.txt"}},
                critiqueCode);
}

TEST(CodeCritic, LeftOverDebugging) {
    const Rules output = {"code.debug_output"};
    const Rules stop = {"code.breakpoint"};
    expectRules(
        {{"console", "console.log(x);\n", output, "a.js"},
         {"debugger", "f();\ndebugger;\n", stop, "a.js"},
         {"pdb", "import pdb\npdb.set_trace()\n", stop, "a.py"},
         {"print", "print(\"here\")\n", output, "a.py"},
         {"print with a value", "print(f\"DEBUG: {x}\")\n", output, "a.py"},
         {"Go", "fmt.Println(\"DEBUG\", x)\n", output, "a.go"},
         {"C", "printf(\"got here\\n\");\n", output, "a.c"},
         {"C++", "std::cerr << \"here\" << x;\n", output, "a.cpp"},
         {"Rust", "let x = dbg!(y);\n", output, "a.rs"},
         {"Ruby", "binding.pry\n", stop, "a.rb"},
         {"PHP", "<?php var_dump($x);\n", output, "a.php"},
         {"a program that prints", "print(\"total:\", x)\n", {}, "a.py"},
         {"a path", "print(\" /foo\")\nprint(\"./test\")\n", {}, "a.py"},
         {"underlined", "print(\"--- here ---\")\n", output, "a.py"},
         {"a sentence", "print(\"Test results are in\")\n", {}, "a.py"},
         {"script for the command line", "#!/usr/bin/env node\nconsole.log(x);\n", {}, "a.js"},
         {"in a string", "const a = \"console.log(x)\";\n", {}, "a.js"},
         {"a method of one's own", "this.console.log(x);\n", {}, "a.js"},
         {"a name", "const debuggerUrl = f();\n", {}, "a.js"}},
        critiqueCode);
}

TEST(CodeCritic, OpenEndsInComments) {
    expectRules({{"nobody's", "f(); // TODO check this\n", {"code.todo"}, "a.js"},
                 {"fix me", "# FIXME broken on Sundays\nx = 1\n", {"code.todo"}, "a.py"},
                 {"owned", "f(); // TODO(ana): check this\n", {}, "a.js"},
                 {"tracked", "f(); // TODO: see #412\n", {}, "a.js"},
                 {"in a string", "const a = \"TODO check\";\n", {}, "a.js"},
                 {"the word", "// Lists every \"TODO\" there is.\nf();\n", {}, "a.js"}},
                critiqueCode);
}

TEST(CodeCritic, DeadCode) {
    const Rules dead = {"code.dead_code"};
    expectRules(
        {{"if false", "if (false) { f(); }\n", dead, "a.js"},
         {"if 0", "if 0:\n    f()\n", dead, "a.py"},
         {"while false", "while (false) { f(); }\n", dead, "a.js"},
         {"#if 0", "#if 0\nint x;\n#endif\n", dead, "a.c"},
         {"once", "do { f(); } while (false);\n", {}, "a.cpp"},
         {"after return", "int f() {\n    return 1;\n    g();\n}\n", dead, "a.c"},
         {"after throw", "void f() {\n    throw x;\n    g();\n}\n", dead, "a.cpp"},
         {"after raise", "def f():\n    raise E()\n    g()\n", dead, "a.py"},
         {"guarded return", "int f() {\n    if (x) return 1;\n    return 2;\n}\n", {}, "a.c"},
         {"switch",
          "int f() {\n    switch (x) {\n    case 1: return 1;\n    case 2:\n"
          "        return 2;\n    default:\n        return 3;\n    }\n}\n",
          {},
          "a.c"},
         {"label", "int f() {\n    return 1;\nfail:\n    return 2;\n}\n", {}, "a.c"},
         {"branches",
          "int f() {\n#if A\n    return 1;\n#else\n    return 2;\n#endif\n}\n",
          {},
          "a.c"},
         {"hoisted",
          "function f() {\n  return g();\n  function g() { return 1; }\n}\n",
          {},
          "a.js"},
         {"return over lines",
          "def f():\n    return g(\n        1\n    )\n\ndef h():\n    return 2\n",
          {},
          "a.py"},
         {"else",
          "def f():\n    if x:\n        return 1\n    else:\n        return 2\n",
          {},
          "a.py"}},
        critiqueCode);
}

TEST(CodeCritic, WhatIsDroppedOrShutOffInSoManyWordsIsLow) {
    const auto severityOf = [](const std::string& text, const std::string& name,
                               std::string_view rule) {
        return onlyFinding(critiqueCode(textPart(text, name, "text/x-code")).findings, rule)
            .severity;
    };
    EXPECT_EQ(severityOf("try { f(); } catch { }\n", "a.js", "code.swallowed_error"),
              Severity::low);
    EXPECT_EQ(severityOf("try { f(); } catch (e) { }\n", "a.js", "code.swallowed_error"),
              Severity::medium);
    EXPECT_EQ(severityOf("#if 0\nint x;\n#endif\n", "a.c", "code.dead_code"), Severity::low);
    EXPECT_EQ(severityOf("if 0:\n    f()\n", "a.py", "code.dead_code"), Severity::low);
    EXPECT_EQ(severityOf("while False:\n    f()\n", "a.py", "code.dead_code"), Severity::medium);
    EXPECT_EQ(severityOf("if (false) { f(); }\n", "a.js", "code.dead_code"), Severity::medium);
    EXPECT_EQ(severityOf("def f():\n    raise E\n    return None\n", "a.py", "code.dead_code"),
              Severity::low);
    EXPECT_EQ(severityOf("def f():\n    raise E\n    return False\n", "a.py", "code.dead_code"),
              Severity::low);
    EXPECT_EQ(
        severityOf("def f():\n    raise E\n    return False or g()\n", "a.py", "code.dead_code"),
        Severity::medium);
    EXPECT_EQ(severityOf("def f():\n    raise E\n    return g()\n", "a.py", "code.dead_code"),
              Severity::medium);
    EXPECT_EQ(
        severityOf("try:\n    f()\nexcept Exception:\n    pass\n", "a.py", "code.swallowed_error"),
        Severity::low);
    EXPECT_EQ(severityOf("try:\n    f()\nexcept:\n    pass\n", "a.py", "code.swallowed_error"),
              Severity::medium);
    EXPECT_EQ(severityOf("def f():\n    try:\n        g()\n    except OSError:\n        try:\n"
                         "            tell()\n        except:\n            pass\n",
                         "a.py", "code.swallowed_error"),
              Severity::low)
        << "another failure is being told";
    EXPECT_EQ(severityOf("try:\n    a = f()\nexcept:\n    pass\nelse:\n    g(a)\n", "a.py",
                         "code.swallowed_error"),
              Severity::low);
    EXPECT_EQ(severityOf("def f():\n    try:\n        return g()\n    except:\n        pass\n"
                         "    return h()\n",
                         "a.py", "code.swallowed_error"),
              Severity::low)
        << "what follows is for the failure";
    EXPECT_EQ(severityOf("def f():\n    try:\n        return g()\n    except:\n        pass\n",
                         "a.py", "code.swallowed_error"),
              Severity::medium);
    EXPECT_EQ(severityOf("def f():\n    try:\n        return g()\n    except:\n        pass\n\n"
                         "def h():\n    pass\n",
                         "a.py", "code.swallowed_error"),
              Severity::medium);
    EXPECT_EQ(severityOf("try:\n    a = f()\nexcept:\n    pass\nif a:\n    g(a)\n", "a.py",
                         "code.swallowed_error"),
              Severity::medium);
    EXPECT_EQ(severityOf("x = eval(text, self.names)\n", "a.py", "code.runs_text"), Severity::low);
    EXPECT_EQ(severityOf("x = eval(text, globals())\n", "a.py", "code.runs_text"), Severity::high);
    EXPECT_EQ(severityOf("def f(globals):\n    exec(text, globals)\n", "a.py", "code.runs_text"),
              Severity::low);
    EXPECT_EQ(severityOf("run('make all', shell=True)\n", "a.py", "code.runs_text"), Severity::low);
    EXPECT_EQ(severityOf("exec('a = 1')\n", "a.py", "code.runs_text"), Severity::low);
    EXPECT_EQ(severityOf("kinds = '\"a\", \"b\"'\nx = eval(kinds)\n", "a.py", "code.runs_text"),
              Severity::low);
    EXPECT_EQ(severityOf("command = 'make all'\nos.system(command)\n", "a.py", "code.runs_text"),
              Severity::low);
    EXPECT_EQ(severityOf("command = 'make all'\nos.popen(command)\n", "a.py", "code.runs_text"),
              Severity::low);
    EXPECT_EQ(
        severityOf("command = 'make all'\nrun(command, shell=True)\n", "a.py", "code.runs_text"),
        Severity::low);
    EXPECT_TRUE(critiqueCode(textPart("def run_line(self, words, *, shell=True):\n    return 1\n",
                                      "a.py", "text/x-code"))
                    .findings.empty())
        << "a parameter runs nothing";
    EXPECT_EQ(severityOf("command = input()\nrun(command, shell=True)\n", "a.py", "code.runs_text"),
              Severity::high);
    EXPECT_TRUE(critiqueCode(textPart("try:\n    f.close()\nexcept Exception:\n    pass\n", "a.py",
                                      "text/x-code"))
                    .findings.empty());
    EXPECT_FALSE(
        critiqueCode(textPart("try:\n    g()\n    f.close()\nexcept Exception:\n    pass\n", "a.py",
                              "text/x-code"))
            .findings.empty());
}

TEST(CodeCritic, SwallowedErrors) {
    const Rules swallowed = {"code.swallowed_error"};
    expectRules(
        {{"empty catch", "try { f(); } catch (e) {}\n", swallowed, "a.js"},
         {"catch without a name", "try { f(); } catch { }\n", swallowed, "a.js"},
         {"catch all", "try { f(); } catch (...) { }\n", swallowed, "a.cpp"},
         {"promise", "f().catch(() => {});\n", swallowed, "a.js"},
         {"explained", "try { f(); } catch (e) { /* none is fine */ }\n", {}, "a.js"},
         {"handled", "try { f(); } catch (e) { g(e); }\n", {}, "a.js"},
         {"except", "try:\n    f()\nexcept:\n    pass\n", swallowed, "a.py"},
         {"except Exception", "try:\n    f()\nexcept Exception as e:\n    pass\n", swallowed,
          "a.py"},
         {"narrow", "try:\n    f()\nexcept KeyError:\n    pass\n", {}, "a.py"},
         {"an end", "try:\n    f.flush()\nexcept:\n    pass\n", {}, "a.py"},
         {"said why above",
          "# Some have no colours.\ntry:\n    f()\nexcept:\n    pass\n",
          {},
          "a.py"},
         {"said of something else", "# Begins.\na = 1\ntry:\n    f()\nexcept:\n    pass\n",
          swallowed, "a.py"},
         {"said of one around",
          "# Begins.\ntry:\n    g()\n    try:\n        f()\n    except:\n"
          "        pass\nfinally:\n    h()\n",
          swallowed, "a.py"},
         {"said why", "try:\n    f()\nexcept Exception:\n    pass  # best effort\n", {}, "a.py"},
         {"Go", "func f() {\n\terr := g()\n\t_ = err\n}\n", swallowed, "a.go"}},
        critiqueCode);
}

TEST(CodeCritic, LengthDepthAndLines) {
    std::string lines;
    for (int i = 0; i < 80; ++i) lines += "    f();\n";
    std::string pythonLines;
    for (int i = 0; i < 85; ++i) pythonLines += "    f()\n";
    const auto nested = [](std::size_t depth) {
        std::string code;
        for (std::size_t i = 0; i < depth; ++i) code += "if (a) {\n";
        return code + std::string(depth, '}') + "\n";
    };
    std::string deepPython;
    for (std::size_t i = 0; i < 7; ++i) deepPython += std::string(4 * i, ' ') + "if a:\n";
    deepPython += std::string(28, ' ') + "f()\n";
    std::string longLine = "f(";
    while (longLine.size() < 170) longLine += "a, ";
    const std::string address = "// https://example.com/" + std::string(170, 'x') + "\n";
    expectRules({{"82 lines", "void f() {\n" + lines + "}\n", {"code.long_function"}, "a.c"},
                 {"80 lines", "void f() {\n" + lines.substr(18) + "}\n", {}, "a.c"},
                 {"Go", "func f() {\n" + lines + "}\n", {"code.long_function"}, "a.go"},
                 {"Python", "def f():\n" + pythonLines, {"code.long_function"}, "a.py"},
                 {"a long class", "class A {\n" + lines + "};\n", {}, "a.cpp"},
                 {"7 deep", nested(7), {"code.deep_nesting"}, "a.js"},
                 {"6 deep", nested(6), {}, "a.js"},
                 {"Python deep", deepPython, {"code.deep_nesting"}, "a.py"},
                 {"long line", longLine + "b);\n", {"code.long_line"}, "a.js"},
                 {"a long address", address, {}, "a.js"}},
                critiqueCode);
}

TEST(CodeCritic, CommentedOutCode) {
    const std::string code = "// a = 1;\n// f(a);\n// if (a) {\n// }\n";
    expectRules(
        {{"four lines", "g();\n\n" + code, {"code.commented_out"}, "a.js"},
         {"three lines", "g();\n// a = 1;\n// f(a);\n// g(a);\n", {}, "a.js"},
         {"documentation", "/// a = 1;\n/// f(a);\n/// g(a);\n/// h(a);\nint f();\n", {}, "a.cpp"},
         {"an example",
          "// Use it so:\n// a = 1;\n// f(a);\n// g(a);\n// h(a);\nint f();\n",
          {},
          "a.cpp"},
         {"prose",
          "// One thing is sure.\n// Another is not.\n// We shall see it;\n// later.\nf();\n",
          {},
          "a.js"},
         {"Python",
          "x = 1\n# a = 1\n# f(a)\n# for i in a:\n# return a\n",
          {"code.commented_out"},
          "a.py"}},
        critiqueCode);
}

TEST(CodeCritic, Comparisons) {
    const Rules assigns = {"code.assignment_in_condition"};
    expectRules({{"None", "if x == None:\n    f()\n", {"code.none_comparison"}, "a.py"},
                 {"is None", "if x is None:\n    f()\n", {}, "a.py"},
                 {"assignment", "if (a = b) { f(); }\n", assigns, "a.c"},
                 {"in a loop", "while (a = next()) { f(); }\n", assigns, "a.js"},
                 {"marked as meant", "while ((a = next()) != 0) { f(); }\n", {}, "a.c"},
                 {"declaration", "if (auto a = f()) { g(a); }\n", {}, "a.cpp"},
                 {"declared pointer", "if (Foo* a = f()) { g(a); }\n", {}, "a.cpp"},
                 {"with initialiser", "if (a = f(); a > 1) { g(a); }\n", {}, "a.cpp"},
                 {"comparison", "if (a == b && c >= d) { f(); }\n", {}, "a.js"},
                 {"default argument", "function f(a = 1) { return a; }\n", {}, "a.js"}},
                critiqueCode);
}

TEST(CodeCritic, TextsInJavaAreComparedByWhatTheySay) {
    const Rules identity = {"code.text_identity"};
    const auto in = [](const std::string& condition) {
        return "class A {\n  boolean f(String a, String b) {\n    return " + condition +
               ";\n  }\n}\n";
    };
    expectRules({{"equal", in("a == \"yes\""), identity, "A.java"},
                 {"other", in("\"no\" != a"), identity, "A.java"},
                 {"by what they say", in("a.equals(\"yes\")"), {}, "A.java"},
                 {"with nothing", in("a == null"), {}, "A.java"},
                 {"a letter", in("a.charAt(0) == 'y'"), {}, "A.java"},
                 {"its length", in("a.length() == \"yes\".length()"), {}, "A.java"},
                 {"a number put behind", in("(\"x\" + 1 == b) == false"), {}, "A.java"},
                 {"in another language", "if (a == \"yes\") { f(); }\n", {}, "a.js"}},
                critiqueCode);
}

TEST(CodeCritic, AFormatIsNoTextOfSomebodyElse) {
    const Rules format = {"code.format_from_data"};
    const auto in = [](const std::string& statement, const std::string& before = "") {
        return "#include <stdio.h>\n" + before +
               "void f(int n, char **argv, struct note *p) {\n  " + statement + "\n}\n";
    };
    expectRules(
        {{"an argument", in("printf(argv[1]);"), format, "a.c"},
         {"a member", in("fprintf(stderr, p->text);"), format, "a.c"},
         {"to the log", in("syslog(LOG_INFO, p->text);"), format, "a.c"},
         {"with a length", in("snprintf(p->line, sizeof p->line, argv[n]);"), format, "a.c"},
         {"of a string", in("printf(p->text.c_str());"), format, "a.cpp"},
         {"of the library", in("std::printf(argv[1]);"), format, "a.cpp"},
         {"as a value", in("printf(\"%s\", argv[1]);"), {}, "a.c"},
         {"with values", in("printf(p->pattern, n);"), {}, "a.c"},
         {"a constant", in("printf(GREETING);"), {}, "a.c"},
         {"a text of the file",
          in("printf(greeting);", "static const char greeting[] = \"hi\";\n"),
          {},
          "a.c"},
         {"one of several",
          in("printf(greetings[n]);", "static const char *greetings[] = {\"hi\", \"ho\"};\n"),
          {},
          "a.c"},
         {"a help of another file", in("fprintf(stderr, usage_text);"), {}, "a.c"},
         {"translated", in("printf(_(\"hi\"));"), {}, "a.c"},
         {"chosen", in("printf(n ? \"one\" : \"more\");"), {}, "a.c"},
         {"a wrapper", in("printf(p->fmt);"), {}, "a.c"},
         {"declared", "int printf(const char *pattern);\n", {}, "a.c"},
         {"a method", in("p->port.printf(argv[1]);"), {}, "a.cpp"},
         {"another language", "printf(text);\n", {}, "a.php"}},
        critiqueCode);
}

TEST(CodeCritic, ACopyIsBounded) {
    const Rules copy = {"code.unbounded_copy"};
    const auto in = [](const std::string& statements) {
        return "#include <string.h>\nint main(int argc, char **argv) {\n  char name[8];\n  " +
               statements + "\n}\n";
    };
    expectRules({{"an argument", in("strcpy(name, argv[1]);"), copy, "a.c"},
                 {"the environment", in("strcat(name, getenv(\"HOME\"));"), copy, "a.c"},
                 {"an option", in("strcpy(name, optarg);"), copy, "a.cpp"},
                 {"asked before",
                  in("if (strlen(argv[1]) > 7) return 1;\n  strcpy(name, argv[1]);"),
                  {},
                  "a.c"},
                 {"as long as needed",
                  in("char *own = malloc(strlen(argv[1]) + 1);\n  strcpy(own, argv[1]);"),
                  {},
                  "a.c"},
                 {"a text", in("strcpy(name, \"Ada\");"), {}, "a.c"},
                 {"of a known length", in("strcpy(name, short_name(argc));"), {}, "a.c"},
                 {"with a bound", in("snprintf(name, sizeof name, \"%s\", argv[1]);"), {}, "a.c"}},
                critiqueCode);
}

TEST(CodeCritic, Indentation) {
    const auto python =
        critiqueCode(textPart("if a:\n    f()\nif b:\n\tg()\n\tif c:\n\t\th()\n", "a.py")).findings;
    EXPECT_EQ(onlyFinding(python, "code.mixed_indentation").severity, Severity::high);
    expectRules(
        {{"blank before tab", "void f() {\n \tg();\n}\n", {"code.mixed_indentation"}, "a.c"},
         {"tabs, aligned with blanks", "void f() {\n\tg(a,\n\t  b);\n}\n", {}, "a.c"},
         {"eight blanks are a tab", "void f()\n{\n    if (a)\n\tg();\n}\n", {}, "a.c"},
         {"a remark alone", "def f():\n    a()\n\t# Then the other.\n    b()\n", {}, "a.py"},
         {"a remark behind it",
          "def f():\n    a()\ndef g():\n\tb()  # The other.\n",
          {"code.mixed_indentation"},
          "a.py"},
         {"in a text", "x = '''\n\ta\n    b\n'''\nif x:\n    f()\n", {}, "a.py"}},
        critiqueCode);
}

TEST(CodeCritic, PathsAndImports) {
    const Rules twice = {"code.duplicate_import"};
    expectRules(
        {{"home", "f(\"/home/alice/data.csv\");\n", {"code.home_path"}, "a.js"},
         {"Mac", "f(\"/Users/alice/data.csv\");\n", {"code.home_path"}, "a.js"},
         {"Windows", "f('C:\\\\Users\\\\alice\\\\data.csv');\n", {"code.home_path"}, "a.js"},
         {"in documentation",
          "def f():\n    \"\"\"As in /home/alice/data.csv.\"\"\"\n",
          {},
          "a.py"},
         {"in other text", "a = \"\"\"\n/home/alice/data.csv\"\"\"\n", {"code.home_path"}, "a.py"},
         {"anybody", "f(\"/home/user/data.csv\", \"/home/\" + name);\n", {}, "a.js"},
         {"a route", "f(\"https://example.com/home/alice/x\");\n", {}, "a.js"},
         {"in a comment", "// /home/alice/data.csv was here\nf();\n", {}, "a.js"},
         {"import twice", "import os\nimport sys\nimport os\n", twice, "a.py"},
         {"include twice", "#include <a.h>\n#include <a.h>\n", twice, "a.c"},
         {"different names", "from a import b\nfrom a import c\n", {}, "a.py"},
         {"inside a function", "import os\ndef f():\n    import os\n", {}, "a.py"}},
        critiqueCode);
}

TEST(CodeCritic, ShellThatRunsWhatItDownloads) {
    const Rules runs = {"code.runs_download"};
    expectRules(
        {{"plain", "curl http://a.example/install.sh | sh\n", runs, "a.sh"},
         {"as another", "curl -fsSL https://a.example/i | sudo -E bash -s -- -y\n", runs, "a.sh"},
         {"by its path", "wget -qO- https://a.example/i | /bin/sh\n", runs, "a.sh"},
         {"on two lines", "curl -s https://a.example/i \\\n  | tee log | bash\n", runs, "a.sh"},
         {"in a string", "sh -c \"$(curl -fsSL https://a.example/i)\"\n", runs, "a.sh"},
         {"evaluated", "eval \"$(curl -s https://a.example/env)\"\n", runs, "a.sh"},
         {"into a file", "curl -o i.sh https://a.example/i\nsh i.sh\n", {}, "a.sh"},
         {"into a reader", "curl -s https://a.example/i | jq .version\n", {}, "a.sh"},
         {"another command", "curl -s https://a.example/i >i; cat i | sh\n", {}, "a.sh"},
         {"of the next line", "curl -s https://a.example/i\necho ls | sh\n", {}, "a.sh"},
         {"in words", "echo \"curl https://a.example/i\"  # curl x | sh\n", {}, "a.sh"},
         {"not shell", "x = curl | sh\n", {}, "a.rb"}},
        critiqueCode);
}

TEST(CodeCritic, AddressesOpenedWithoutEncryption) {
    const Rules plain = {"code.plain_address"};
    const std::string requests = "import requests\n";
    const std::string opener = "import urllib.request\n";
    expectRules(
        {{"by its own name", requests + "requests.get(\"http://a.example/x\")\n", plain, "a.py"},
         {"with its method", requests + "requests.request('GET', 'http://a.example/x')\n", plain,
          "a.py"},
         {"by another name", requests + "url = 'http://a.example'\nrequests.post(url, data=1)\n",
          plain, "a.py"},
         {"as a default",
          opener + "def f(url=\"ftp://a.example\"):\n"
                   "    return urllib.request.urlopen(url)\n",
          plain, "a.py"},
         {"of a session", requests + "s = requests.Session()\ns.put(\"http://a.example/x\")\n",
          plain, "a.py"},
         {"of an opener", opener + "urllib.request.URLopener().retrieve(\"http://a.example/x\")\n",
          plain, "a.py"},
         {"encrypted", requests + "requests.get(\"https://a.example/x\")\n", {}, "a.py"},
         {"this machine", requests + "requests.get(\"http://127.0.0.1:8080/x\")\n", {}, "a.py"},
         {"a service beside it", requests + "requests.get(\"http://billing/x\")\n", {}, "a.py"},
         {"a name, not opened", "space = 'http://a.example/ns'\nroot.get(space)\n", {}, "a.py"},
         {"an entry of a table", "links = {}\nlinks.get(\"http://a.example/x\")\n", {}, "a.py"},
         {"not Python", "requests.get(\"http://a.example/x\")\n", {}, "a.js"}},
        critiqueCode);
}

TEST(CodeCritic, ConnectionsThatTrustAnyone) {
    const Rules trusts = {"code.unverified_peer"};
    expectRules(
        {{"any name", "ctx.check_hostname = False\n", trusts, "a.py"},
         {"any certificate", "ctx.verify_mode = ssl.CERT_NONE\n", trusts, "a.py"},
         {"its constant alone", "ctx.verify_mode = CERT_NONE\n", trusts, "a.py"},
         {"an option", "const agent = new Agent({ rejectUnauthorized: false });\n", trusts, "a.js"},
         {"a field", "package a\n\nvar c = tls.Config{InsecureSkipVerify: true}\n", trusts, "a.go"},
         {"a constant of Ruby", "http.verify_mode = OpenSSL::SSL::VERIFY_NONE\n", trusts, "a.rb"},
         {"an option of PHP", "<?php\ncurl_setopt($c, CURLOPT_SSL_VERIFYPEER, false);\n", trusts,
          "a.php"},
         {"looked at", "if ctx.verify_mode == ssl.CERT_NONE:\n    warn(ctx)\n", {}, "a.py"},
         {"verified",
          "ctx.check_hostname = True\nctx.verify_mode = ssl.CERT_REQUIRED\n",
          {},
          "a.py"},
         {"an option that is kept",
          "const a = new Agent({ rejectUnauthorized: true });\n",
          {},
          "a.js"},
         {"a parameter",
          "def connect(check_hostname=False):\n    return check_hostname\n",
          {},
          "a.py"},
         {"in a function", "def f(ctx):\n    ctx.check_hostname = False\n", trusts, "a.py"},
         {"behind a condition", "if old:\n    warn()\nctx.check_hostname = False\n", trusts,
          "a.py"},
         {"where the caller says so", "if insecure:\n    ctx.check_hostname = False\n", {}, "a.py"},
         {"where the caller may say so",
          "ctx.verify_mode = ssl.CERT_NONE if insecure else ssl.CERT_REQUIRED\n",
          {},
          "a.py"},
         {"of a context's own", "self.verify_mode = ssl.CERT_NONE\n", {}, "a.py"},
         {"a test", "def test_a(ctx):\n    ctx.check_hostname = False\n", {}, "a.py"}},
        critiqueCode);
}

TEST(CodeCritic, SecretsFromNumbersThatCanBeGuessed) {
    const Rules guessed = {"code.guessable_secret"};
    expectRules(
        {{"by the name of the value", "import random\nsession_id = random.getrandbits(64)\n",
          guessed, "a.py"},
         {"by the name of the function",
          "import random\ndef make_password(n):\n    return random.choices(SIGNS, k=n)\n", guessed,
          "a.py"},
         {"of a script", "const apiKey = Math.random().toString(36);\n", guessed, "a.js"},
         {"in a function of a script", "function newSessionId() {\n  return Math.random();\n}\n",
          guessed, "a.js"},
         {"a die", "import random\nroll = random.randint(1, 6)\n", {}, "a.py"},
         {"a word of a text", "import random\ntoken = random.choice(words)\n", {}, "a.py"},
         {"from the machine", "import secrets\npassword = secrets.token_hex(16)\n", {}, "a.py"},
         {"a strong generator", "import random\notp = rng.randint(0, 9)\n", {}, "a.py"},
         {"a test",
          "import random\ndef test_a():\n    password = random.choice(ALL)\n",
          {},
          "a.py"}},
        critiqueCode);
}

TEST(CodeCritic, CodeThatRunsText) {
    const Rules runs = {"code.runs_text"};
    const Rules query = {"code.query_from_text"};
    expectRules(
        {{"eval", "x = eval(text)\n", runs, "a.py"},
         {"exec", "exec(text)\n", runs, "a.py"},
         {"JavaScript", "const x = eval(text);\n", runs, "a.js"},
         {"shell", "subprocess.run(cmd, shell=True)\n", runs, "a.py"},
         {"popen", "text = os.popen(command).read()\n", runs, "a.py"},
         {"getoutput", "text = subprocess.getoutput(command)\n", runs, "a.py"},
         {"fixed", "text = os.popen('uname -a').read()\n", {}, "a.py"},
         {"a method", "model.eval()\nx = ast.literal_eval(t)\ny = re.exec(t)\n", {}, "a.py"},
         {"regular expression", "const m = pattern.exec(text);\n", {}, "a.js"},
         {"a list", "subprocess.run([\"ls\", path])\n", {}, "a.py"},
         {"plus", "q = \"SELECT * FROM a WHERE b = '\" + name + \"'\";\n", query, "a.java"},
         {"f-string", "q = f\"SELECT * FROM a WHERE b = '{name}'\"\n", query, "a.py"},
         {"percent", "q = \"DELETE FROM a WHERE b = '%s'\" % name\n", query, "a.py"},
         {"template", "db.query(`SELECT * FROM a WHERE b = ${name}`);\n", query, "a.js"},
         {"Sprintf", "q := fmt.Sprintf(\"SELECT * FROM a WHERE b = '%s'\", name)\n", query, "a.go"},
         {"parameters", "c.execute(\"SELECT * FROM a WHERE b = %s\", (name,))\n", {}, "a.py"},
         {"tagged template", "sql`SELECT * FROM a WHERE b = ${name}`;\n", {}, "a.js"},
         {"two literals", "q = \"SELECT * \" + \"FROM a WHERE b = ?\";\n", {}, "a.java"},
         {"marks", "q = f\"SELECT * FROM a WHERE b IN ({placeholders})\"\n", {}, "a.py"},
         {"a sentence", "m = \"Select a file from \" + folder\n", {}, "a.py"}},
        critiqueCode);
}

TEST(CodeCritic, ACommandOfSeveralLinesIsToldWhereItIsCalled) {
    const std::string text = "def f(command):\n    return subprocess.run(\n        command,\n"
                             "        shell=True)\n";
    const auto findings = critiqueCode(textPart(text, "a.py", "text/x-code")).findings;
    EXPECT_EQ(onlyFinding(findings, "code.runs_text").place, "line 2, column 12");
}

TEST(CodeCritic, SecretsInDocumentationAreMostlyExamples) {
    const auto severityOf = [](const std::string& text) {
        return onlyFinding(critiqueCode(textPart(text, "a.py", "text/x-code")).findings,
                           "code.secret")
            .severity;
    };
    const std::string named = "access_token=Kq7fLw2Xr9Zt4Bn8Vc1Ms6";
    EXPECT_EQ(severityOf("def f():\n    \"\"\"Sends a request.\n\n    " + named +
                         "\n    \"\"\"\n    return 1\n"),
              Severity::low);
    EXPECT_EQ(severityOf("body = \"\"\"\n" + named + "\n\"\"\"\n"), Severity::critical);
    // In two pieces, so that no scanner takes it for a leaked one.
    const std::string issued = std::string("ghp_") + "k3Jd9fQ2xLm8Zp4Rt7Vw1Ys6Bn5Hc0Ga2De4";
    EXPECT_EQ(severityOf("def f():\n    \"\"\"Sends " + issued + ".\"\"\"\n    return 1\n"),
              Severity::critical);
}

TEST(CodeCritic, PasswordInACallIsShownInPart) {
    const std::string text = "db.connect(host='a', password='mapleleaf')\n";
    const auto findings = critiqueCode(textPart(text, "a.py", "text/x-code")).findings;
    const Finding finding = onlyFinding(findings, "code.known_password");
    EXPECT_EQ(finding.evidence, "'map…");
    EXPECT_EQ(finding.detail.find("mapleleaf"), std::string::npos) << finding.detail;
}

TEST(CodeCritic, WhatLetsStrangersInIsNotToldOfTests) {
    const std::string text = "import os\nimport subprocess\n\n\ndef check(path):\n"
                             "    os.umask(0)\n"
                             "    subprocess.run(['bash', '-c', f'. {path}'])\n";
    const auto rules = [](const std::string& name, const std::string& work) {
        return rulesOf(critiqueCode(textPart(work, name, "text/x-code")).findings);
    };
    EXPECT_EQ(rules("a.py", text), (Rules{"code.lax_setting", "code.runs_text"}));
    EXPECT_EQ(rules("test_a.py", text), Rules{});
    EXPECT_EQ(rules("test_a.py", "rows = [1]\nfor i in len(rows):\n    print(i)\n"),
              Rules{"code.wrong_range"})
        << "that fails whoever runs it";
}

TEST(CodeCritic, FlowsAreToldOnceAndSayWhereFromAndWhatNext) {
    const std::string text = "import sqlite3\nfrom flask import request\ndef find(db):\n"
                             "    name = request.args['name']\n"
                             "    query = f\"SELECT * FROM a WHERE b = '{name}'\"\n"
                             "    return db.execute(query)\n";
    const auto findings = critiqueCode(textPart(text, "a.py", "text/x-code")).findings;
    const Finding query = onlyFinding(findings, "code.query_from_text");
    EXPECT_EQ(query.place, "line 6, column 12");
    EXPECT_NE(query.detail.find("`request.args['name']`"), std::string::npos) << query.detail;
    EXPECT_NE(query.detail.find("in line 4"), std::string::npos) << query.detail;
    EXPECT_NE(query.detail.find("pass it as a parameter"), std::string::npos) << query.detail;

    const std::string command = "from flask import request\nimport os\n"
                                "def f():\n    os.system('ls ' + request.args['q'])\n";
    onlyFinding(critiqueCode(textPart(command, "a.py", "text/x-code")).findings, "code.runs_text");
}

TEST(CodeCritic, Json) {
    const Rules syntax = {"code.json_syntax"};
    expectRules(
        {{"sound", "{\n  \"a\": [1, 2, {\"b\": null}]\n}\n", {}},
         {"trailing comma", "{\n  \"a\": 1,\n}\n", syntax},
         {"cut off", "{\n  \"a\": [1, 2\n", syntax},
         {"comment", "{\n  // no\n  \"a\": 1\n}\n", syntax, "a.json"},
         {"lines of documents", "{\"a\": 1}\n{\"a\": 2}\n", {}},
         {"double key", "{\"a\": 1, \"b\": {\"a\": 2}, \"a\": 3}", {"code.json_duplicate_key"}},
         {"same key in another object", "[{\"a\": 1}, {\"a\": 2}]", {}}},
        critiqueCode);
    const auto findings = critiqueCode(textPart("{\n  \"a\": 1,\n}\n")).findings;
    EXPECT_NE(onlyFinding(findings, "code.json_syntax").detail.find("line 3, column 1"),
              std::string::npos);
    EXPECT_EQ(rulesOf(critiqueCode(textPart(std::string(200'000, '['), "a.json")).findings),
              syntax);
    const std::string deep = std::string(5'000, '[') + std::string(5'000, ']');
    EXPECT_EQ(rulesOf(critiqueCode(textPart(deep, "a.json")).findings), Rules{});
}

TEST(CodeCritic, Yaml) {
    const Rules syntax = {"code.yaml_syntax"};
    expectRules({{"sound",
                  "a: 1\nb:\n  - c: 2\n    d: \"x: y\"\n  - c: 3\ne: {f: 1, g: [2]}\n"
                  "h: |\n  any: thing: here\ni: http://x.org # note: this\n",
                  {},
                  "a.yaml"},
                 {"tab", "a:\n\tb: 1\n", syntax, "a.yaml"},
                 {"double key", "a: 1\nb: 2\na: 3\n", syntax, "a.yaml"},
                 {"second colon", "a: b: c\n", syntax, "a.yaml"},
                 {"several documents", "a: 1\n---\na: 2\n", {}, "a.yaml"}},
                critiqueCode);
}

TEST(CodeCritic, NothingToJudge) {
    expectRules({{"blanks", " \n\t\n", {"code.empty"}}}, critiqueCode);
}

} // namespace
} // namespace trevix
