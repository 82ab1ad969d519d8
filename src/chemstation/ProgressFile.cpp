// SPDX-License-Identifier: MIT
#include "chemstation/ProgressFile.h"

#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <cstdlib>
#include <string_view>
#include <vector>

namespace sorvane {

namespace {

// These files hold a few lines; anything larger is not one of ours.
constexpr std::uint64_t kMaxIniBytes = 1 << 20;

std::vector<std::string> ReadLines(const std::string& file) {
    std::vector<std::string> lines;
    std::string text;
    try {
        text = platform::ReadWholeFileAsString(file, kMaxIniBytes);
    } catch (const std::exception&) {
        return lines;
    }
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

bool IsSection(std::string_view line, std::string_view* name) {
    line = platform::Trim(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') {
        return false;
    }
    *name = platform::Trim(line.substr(1, line.size() - 2));
    return true;
}

// Position of the key's line inside `section` (or npos), and the position after the section's
// last line (or npos when the section is missing).
void Locate(const std::vector<std::string>& lines, std::string_view section, std::string_view key,
            std::size_t& keyLine, std::size_t& sectionEnd) {
    keyLine = std::string::npos;
    sectionEnd = std::string::npos;
    bool inside = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view name;
        if (IsSection(lines[i], &name)) {
            if (inside) {
                return;
            }
            inside = platform::EqualsIgnoreCase(name, section);
            if (inside) {
                sectionEnd = i + 1;
            }
            continue;
        }
        if (!inside) {
            continue;
        }
        if (!platform::Trim(lines[i]).empty()) {
            sectionEnd = i + 1;
        }
        const std::size_t eq = lines[i].find('=');
        if (keyLine == std::string::npos && eq != std::string::npos &&
            platform::EqualsIgnoreCase(platform::Trim(std::string_view(lines[i]).substr(0, eq)),
                                       key)) {
            keyLine = i;
        }
    }
}

std::string ReadValue(const std::string& file, std::string_view section, std::string_view key,
                      const std::string& defaultValue) {
    const std::vector<std::string> lines = ReadLines(file);
    std::size_t keyLine = 0;
    std::size_t sectionEnd = 0;
    Locate(lines, section, key, keyLine, sectionEnd);
    if (keyLine == std::string::npos) {
        return defaultValue;
    }
    std::string_view v =
        platform::Trim(std::string_view(lines[keyLine]).substr(lines[keyLine].find('=') + 1));
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
        v = v.substr(1, v.size() - 2);
    }
    return platform::AnsiToUtf8(v);
}

void WriteValue(const std::string& file, std::string_view section, std::string_view key,
                const std::string& value) {
    std::vector<std::string> lines = ReadLines(file);
    std::size_t keyLine = 0;
    std::size_t sectionEnd = 0;
    Locate(lines, section, key, keyLine, sectionEnd);
    const std::string line = std::string(key) + "=" + platform::Utf8ToAnsi(value);
    if (keyLine != std::string::npos) {
        lines[keyLine] = line;
    } else if (sectionEnd != std::string::npos) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), line);
    } else {
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(line);
    }
    std::string text;
    for (const std::string& l : lines) {
        text += l + "\r\n";
    }
    platform::WriteFileAtomically(file, text);
}

int ToInt(const std::string& s, int defaultValue) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    return end != s.c_str() ? static_cast<int>(v) : defaultValue;
}

} // namespace

std::string ReadProgressText(const std::string& progressFile, const std::string& defaultText) {
    return ReadValue(progressFile, "Progress", "Text", defaultText);
}

int ReadProgressAbort(const std::string& progressFile) {
    return ToInt(ReadValue(progressFile, "Progress", "Abort", "0"), 0);
}

void WriteProgressAbort(const std::string& progressFile) {
    WriteValue(progressFile, "Progress", "Abort", "1");
}

void WriteProgressText(const std::string& progressFile, const std::string& text) {
    std::string oneLine = text;
    for (char& c : oneLine) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    WriteValue(progressFile, "Progress", "Text", oneLine);
}

void WriteUseQQE(const std::string& qeditIniFile, int value) {
    WriteValue(qeditIniFile, "QuickQedit", "UseQQE", std::to_string(value));
}

int ReadUseQQE(const std::string& qeditIniFile, int defaultValue) {
    return ToInt(ReadValue(qeditIniFile, "QuickQedit", "UseQQE", ""), defaultValue);
}

} // namespace sorvane
