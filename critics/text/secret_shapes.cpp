#include "critics/text/secret_shapes.h"

#include "critics/findings/letters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace trevix {

namespace {

enum class Alphabet { upperDigits, alphanumeric, alphanumericDash };

struct Issued {
    std::string_view prefix;
    Alphabet alphabet;
    std::size_t least; ///< Letters after the prefix.
    std::size_t most;
    std::string_view kind;
};

constexpr std::size_t kAnyLength = 400;
constexpr std::array kIssued = {
    Issued{"AKIA", Alphabet::upperDigits, 16, 16, "a cloud access key"},
    Issued{"ASIA", Alphabet::upperDigits, 16, 16, "a cloud access key"},
    Issued{"ghp_", Alphabet::alphanumeric, 36, kAnyLength, "a repository access token"},
    Issued{"gho_", Alphabet::alphanumeric, 36, kAnyLength, "a repository access token"},
    Issued{"ghu_", Alphabet::alphanumeric, 36, kAnyLength, "a repository access token"},
    Issued{"ghs_", Alphabet::alphanumeric, 36, kAnyLength, "a repository access token"},
    Issued{"ghr_", Alphabet::alphanumeric, 36, kAnyLength, "a repository access token"},
    Issued{"github_pat_", Alphabet::alphanumericDash, 40, kAnyLength, "a repository access token"},
    Issued{"glpat-", Alphabet::alphanumericDash, 20, kAnyLength, "a repository access token"},
    Issued{"xoxb-", Alphabet::alphanumericDash, 20, kAnyLength, "a chat service token"},
    Issued{"xoxp-", Alphabet::alphanumericDash, 20, kAnyLength, "a chat service token"},
    Issued{"xoxa-", Alphabet::alphanumericDash, 20, kAnyLength, "a chat service token"},
    Issued{"xoxs-", Alphabet::alphanumericDash, 20, kAnyLength, "a chat service token"},
    Issued{"xoxr-", Alphabet::alphanumericDash, 20, kAnyLength, "a chat service token"},
    Issued{"sk_live_", Alphabet::alphanumeric, 16, kAnyLength, "a payment service key"},
    Issued{"rk_live_", Alphabet::alphanumeric, 16, kAnyLength, "a payment service key"},
    Issued{"sk-", Alphabet::alphanumericDash, 32, kAnyLength, "a service key"},
    Issued{"AIza", Alphabet::alphanumericDash, 35, 35, "a cloud service key"},
};

constexpr std::array<std::string_view, 24> kPlaceholderParts = {
    "your",     "example", "changeme",    "change-me", "change_me",  "placeholder",
    "xxxx",     "****",    "....",        "dummy",     "sample",     "fake",
    "test",     "todo",    "insert",      "redacted",  "notreal",    "not-real",
    "not_real", "hidden",  "secret-here", "key-here",  "token-here", "00000000"};

/// Names that end so, written without separators, hold secrets.
constexpr std::array<std::string_view, 13> kPasswordNames = {
    "password",  "passwd", "passphrase", "pwd",        "apikey",     "apisecret",  "accesskey",
    "secretkey", "secret", "token",      "privatekey", "credential", "credentials"};

bool inAlphabet(char c, Alphabet alphabet) {
    switch (alphabet) {
    case Alphabet::upperDigits:
        return isAsciiDigit(c) || (c >= 'A' && c <= 'Z');
    case Alphabet::alphanumeric:
        return isAsciiDigit(c) || isAsciiLetter(c);
    case Alphabet::alphanumericDash:
        break;
    }
    return isAsciiWord(c) || c == '-';
}

bool looksLikePlaceholder(std::string_view value) {
    const std::string lower = lowerAscii(value);
    return std::any_of(
        kPlaceholderParts.begin(), kPlaceholderParts.end(),
        [&](std::string_view part) { return lower.find(part) != std::string::npos; });
}

bool hasDigitAndLetter(std::string_view value) {
    return std::any_of(value.begin(), value.end(), isAsciiDigit) &&
           std::any_of(value.begin(), value.end(), isAsciiLetter);
}

std::optional<Secret> issuedAt(std::string_view text, std::size_t at) {
    for (const Issued& shape : kIssued) {
        if (text[at] != shape.prefix[0] || text.substr(at, shape.prefix.size()) != shape.prefix) {
            continue;
        }
        const std::size_t first = at + shape.prefix.size();
        std::size_t end = first;
        while (end < text.size() && end - first <= kAnyLength &&
               inAlphabet(text[end], shape.alphabet)) {
            ++end;
        }
        const std::size_t length = end - first;
        if (length < shape.least || length > shape.most) continue;
        if (end < text.size() && isAsciiWord(text[end])) continue;
        const std::string_view drawn = text.substr(first, length);
        if (looksLikePlaceholder(drawn) || !hasDigitAndLetter(drawn) || entropy(drawn) < 3.0) {
            continue;
        }
        return Secret{at, end - at, at, end - at, shape.kind};
    }
    return std::nullopt;
}

std::optional<Secret> signedTokenAt(std::string_view text, std::size_t at) {
    if (text.substr(at, 3) != "eyJ") return std::nullopt;
    std::array<std::size_t, 3> lengths{};
    std::size_t end = at;
    for (std::size_t part = 0; part < lengths.size(); ++part) {
        const std::size_t start = end;
        while (end < text.size() && inAlphabet(text[end], Alphabet::alphanumericDash)) ++end;
        lengths[part] = end - start;
        if (part + 1 == lengths.size()) break;
        if (end >= text.size() || text[end] != '.') return std::nullopt;
        ++end;
    }
    if (lengths[0] < 12 || lengths[1] < 8 || lengths[2] < 16) return std::nullopt;
    return Secret{at, end - at, at, end - at, "a signed access token"};
}

std::optional<Secret> privateKeyAt(std::string_view text, std::size_t at) {
    constexpr std::string_view kBegin = "-----BEGIN ";
    constexpr std::string_view kName = "PRIVATE KEY-----";
    if (text.substr(at, kBegin.size()) != kBegin) return std::nullopt;
    const std::size_t name = text.substr(at, 80).find(kName);
    if (name == std::string_view::npos) return std::nullopt;
    // The line alone is what a program that looks for keys contains; a key has a body.
    std::size_t end = at + name + kName.size();
    std::size_t body = 0;
    std::size_t lastBody = end;
    for (; end < text.size(); ++end) {
        const char c = text[end];
        if (c == '-') break;
        const bool escape = c == '\\' || c == '"' || c == '\'' || c == ',';
        if (isAsciiDigit(c) || isAsciiLetter(c) || c == '+' || c == '/' || c == '=') {
            ++body;
            lastBody = end + 1;
        } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && !escape) {
            break;
        }
        if (body > 20000) break;
    }
    const std::string_view between = text.substr(at + name + kName.size(), lastBody - at);
    if (body < 48 || entropy(between.substr(0, 400)) < 4.0) return std::nullopt;
    return Secret{at, lastBody - at, at, lastBody - at, "a private key"};
}

bool realPassword(std::string_view value) {
    if (value.size() < 8 || value.size() > 200) return false;
    std::size_t letters = 0;
    std::size_t others = 0;
    for (const char c : value) {
        if (static_cast<unsigned char>(c) <= ' ') return false;
        if (isAsciiLetter(c)) {
            ++letters;
        } else if (c != '-' && c != '_' && c != '.') {
            ++others;
        }
    }
    constexpr std::string_view kNotAtStart = "/#.$%{<@:&";
    if (kNotAtStart.find(value[0]) != std::string_view::npos) return false;
    if (value.find("${") != std::string_view::npos || value.find("{{") != std::string_view::npos ||
        value.find("://") != std::string_view::npos || value.find('(') != std::string_view::npos) {
        return false;
    }
    return letters > 0 && others > 0 && entropy(value) >= 2.6 && !looksLikePlaceholder(value);
}

/// "scheme://name:password@host", at the two slashes.
std::optional<Secret> addressPasswordAt(std::string_view text, std::size_t at) {
    if (text.substr(at, 3) != "://" || at == 0 || !isAsciiLetter(text[at - 1])) return std::nullopt;
    constexpr std::size_t kLongest = 160;
    std::size_t colon = 0;
    for (std::size_t i = at + 3; i < text.size() && i < at + kLongest; ++i) {
        const char c = text[i];
        if (c == '/' || c == '?' || c == '"' || c == '\'' || static_cast<unsigned char>(c) <= ' ') {
            return std::nullopt;
        }
        if (c == ':' && colon == 0) colon = i;
        if (c != '@') continue;
        if (colon == 0) return std::nullopt;
        const std::string_view value = text.substr(colon + 1, i - colon - 1);
        const std::string lower = lowerAscii(value);
        if (lower == "password" || lower == "pass" || !realPassword(value)) return std::nullopt;
        return Secret{colon + 1, value.size(), colon + 1, value.size(), "a password in an address"};
    }
    return std::nullopt;
}

bool namesSecret(std::string_view name) {
    std::string plain;
    for (const char c : name) {
        if (c != '_' && c != '-' && c != '.') plain += lowerAscii(c);
    }
    return std::any_of(kPasswordNames.begin(), kPasswordNames.end(), [&](std::string_view end) {
        return plain.size() >= end.size() && plain.substr(plain.size() - end.size()) == end;
    });
}

bool isShellName(std::string_view name) {
    return name.size() >= 5 && std::all_of(name.begin(), name.end(), [](char c) {
               return c == '_' || isAsciiDigit(c) || (c >= 'A' && c <= 'Z');
           });
}

/// A name that ends at `nameEnd`, followed by a value.
std::optional<Secret> assignedAt(std::string_view text, std::size_t name, std::size_t nameEnd) {
    std::size_t i = nameEnd;
    const auto peek = [&](std::size_t at) { return at < text.size() ? text[at] : '\0'; };
    const auto skipBlanks = [&] {
        while (peek(i) == ' ' || peek(i) == '\t') ++i;
    };
    const bool quotedName = peek(i) == '"' || peek(i) == '\'';
    if (quotedName) ++i;
    const std::size_t afterName = i;
    skipBlanks();
    if (peek(i) == ':' && peek(i + 1) == '=') ++i;
    if (peek(i) != '=' && peek(i) != ':') return std::nullopt;
    const char sign = peek(i);
    if (peek(i + 1) == '=' || peek(i + 1) == ':' || peek(i + 1) == '~') return std::nullopt;
    ++i;
    if (peek(i) == '>') ++i;
    const bool tight = afterName + 1 == i;
    skipBlanks();

    const char quote = peek(i);
    std::size_t end = 0;
    if (quote == '"' || quote == '\'' || quote == '`') {
        ++i;
        end = i;
        while (end < text.size() && text[end] != quote && text[end] != '\n' && end - i <= 256) {
            ++end;
        }
        if (peek(end) != quote) return std::nullopt;
    } else if (sign == '=' && tight && isShellName(text.substr(name, nameEnd - name)) &&
               (name == 0 || text[name - 1] == '\n' || text[name - 1] == ' ')) {
        end = i;
        while (end < text.size() && static_cast<unsigned char>(text[end]) > ' ' && end - i <= 256) {
            ++end;
        }
    } else {
        return std::nullopt;
    }
    const std::string_view value = text.substr(i, end - i);
    if (!realPassword(value)) return std::nullopt;
    const std::string plainName = lowerAscii(text.substr(name, nameEnd - name));
    const bool password =
        plainName.find("pass") != std::string::npos || plainName.find("pwd") != std::string::npos;
    if (!password && (value.size() < 16 || entropy(value) < 3.0 || !hasDigitAndLetter(value))) {
        return std::nullopt;
    }
    return Secret{name, end - name, i, end - i, password ? "a password" : "a key"};
}

} // namespace

double entropy(std::string_view text) {
    std::array<std::size_t, 256> counts{};
    for (const char c : text) ++counts[static_cast<unsigned char>(c)];
    double bits = 0;
    for (const std::size_t count : counts) {
        if (count == 0) continue;
        const double share = static_cast<double>(count) / static_cast<double>(text.size());
        bits -= share * std::log2(share);
    }
    return bits;
}

std::vector<Secret> findSecrets(std::string_view text) {
    std::vector<Secret> secrets;
    std::size_t i = 0;
    const auto take = [&](const std::optional<Secret>& secret) {
        if (!secret) return false;
        secrets.push_back(*secret);
        i = secret->offset + secret->length;
        return true;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (isAsciiWord(c)) {
            if (take(issuedAt(text, i)) || take(signedTokenAt(text, i))) continue;
            const std::size_t start = i;
            std::size_t end = i;
            while (end < text.size() && (isAsciiWord(text[end]) || text[end] == '-')) ++end;
            const std::size_t nameEnd = end;
            // Names are short; a run of megabytes is no name and is not looked at twice.
            const std::size_t nameStart = nameEnd - start > 80 ? nameEnd - 80 : start;
            if (namesSecret(text.substr(nameStart, nameEnd - nameStart)) &&
                take(assignedAt(text, nameStart, nameEnd))) {
                continue;
            }
            i = end;
            continue;
        }
        if (c == '-' && take(privateKeyAt(text, i))) continue;
        if (c == ':' && take(addressPasswordAt(text, i))) continue;
        ++i;
    }
    return secrets;
}

} // namespace trevix
