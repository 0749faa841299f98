// The folders under src/ are layers: the emulated PC at the bottom, then the
// system's parts in the order the build lists them (TAV_LAYERS, bottom
// first); the hosts and the programs around the system are outside
// (TAV_OUTSIDE). A file may include its own layer and those below it, never
// one above, and no layer includes a folder outside. Under src/hosts/ each
// host has a folder of its own: a host includes the system, what the hosts
// share (hosts/shared/) and its own folder, never another host's; the choice
// of host at the top of src/hosts/ and the programs around the system may
// include any. A program around the system (tav_edit/) stands above the
// hosts: nothing else includes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> words(const std::string& list) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(' ', start), list.size());
        if (end > start) out.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Calls `found(line number, line, first group)` for every line of `file`
// that `include_line` matches.
template <typename Found>
void for_each_include(const fs::path& file, const std::regex& include_line, Found found) {
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (std::regex_search(line, m, include_line)) found(number, line, m[1].str());
    }
}

std::string listed(const std::vector<std::string>& faults) {
    std::string text;
    for (const std::string& fault : faults) text += fault + "\n";
    return text;
}

// Every include of a layer above the including file's, or of a folder
// outside, in the layer folders under `src`, as "file:line: include"; also
// every folder that is neither a layer nor outside, which has no place in
// the order.
std::vector<std::string> layering_faults(const fs::path& src,
                                         const std::vector<std::string>& layers,
                                         const std::vector<std::string>& outside) {
    auto is_outside = [&outside](const std::string& folder) {
        return std::find(outside.begin(), outside.end(), folder) != outside.end();
    };
    std::vector<std::string> faults;
    auto rank = [&layers](const std::string& folder) {
        const auto at = std::find(layers.begin(), layers.end(), folder);
        return at == layers.end() ? -1 : static_cast<int>(at - layers.begin());
    };
    const std::regex include_line(R"(^\s*#\s*include\s*"([^/"]+)/[^"]*")");
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(src)) {
        if (entry.is_directory()) folders.push_back(entry.path());
    }
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) {
        const std::string name = folder.filename().string();
        if (is_outside(name)) continue;
        const int own = rank(name);
        if (own < 0) {
            faults.push_back(name + "/: a folder that is not a layer");
            continue;
        }
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            for_each_include(file, include_line,
                             [&](int number, const std::string& line, const std::string& target) {
                                 if (is_outside(target) || rank(target) > own) {
                                     faults.push_back(fs::relative(file, src).string() + ":" +
                                                      std::to_string(number) + ": " + line);
                                 }
                             });
        }
    }
    return faults;
}

TEST(Layering, NoFileOfTheSystemIncludesALayerAboveItOrTheHosts) {
    const std::vector<std::string> layers = words(TAV_LAYERS);
    ASSERT_GE(layers.size(), 2u);
    EXPECT_EQ(layers.front(), "platform");
    const std::vector<std::string> outside = words(TAV_OUTSIDE);
    EXPECT_NE(std::find(outside.begin(), outside.end(), "hosts"), outside.end());
    const std::vector<std::string> faults =
        layering_faults(fs::path(TAV_SOURCE_DIR) / "src", layers, outside);
    EXPECT_TRUE(faults.empty()) << listed(faults);
}

// The check itself, on a small tree: an upward include, an include of
// hosts/ and a folder outside the order are each found; includes of the own
// layer, of lower layers, of standard headers and from hosts/ are not.
TEST(Layering, FindsUpwardIncludesHostIncludesAndFoldersOutsideTheOrder) {
    test::TempDir dir;
    const fs::path src = fs::path(dir.path()) / "src";
    for (const char* folder : {"low", "mid", "top", "hosts", "extra"}) {
        fs::create_directories(src / folder);
    }
    test::write_file((src / "low/a.h").string(), "#pragma once\n#include <cstdint>\n");
    test::write_file((src / "mid/b.cpp").string(),
                     "#include \"mid/b.h\"\n#include \"low/a.h\"\n  #  include \"top/c.h\"\n");
    test::write_file((src / "low/d.cpp").string(), "#include \"hosts/h.h\"\n");
    test::write_file((src / "top/c.cpp").string(),
                     "#include \"top/c.h\"\n#include \"mid/b.h\"\n// #include \"hosts/h.h\" in a "
                     "comment\n");
    test::write_file((src / "hosts/h.cpp").string(), "#include \"top/c.h\"\n");
    const std::vector<std::string> faults = layering_faults(src, {"low", "mid", "top"}, {"hosts"});
    EXPECT_EQ(faults, (std::vector<std::string>{"extra/: a folder that is not a layer",
                                                "low/d.cpp:1: #include \"hosts/h.h\"",
                                                "mid/b.cpp:3:   #  include \"top/c.h\""}));
}

// Every include of another host's folder from a host folder under `hosts`,
// or of a host folder from hosts/shared/, as "file:line: include".
std::vector<std::string> host_folder_faults(const fs::path& hosts) {
    const std::regex include_line(R"(^\s*#\s*include\s*"hosts/([^/"]+)/[^"]*")");
    std::vector<std::string> faults;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(hosts)) {
        if (entry.is_regular_file() && entry.path().parent_path() != hosts)
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string own = fs::relative(file, hosts).begin()->string();
        for_each_include(file, include_line,
                         [&](int number, const std::string& line, const std::string& target) {
                             if (target != own && target != "shared") {
                                 faults.push_back(fs::relative(file, hosts).string() + ":" +
                                                  std::to_string(number) + ": " + line);
                             }
                         });
    }
    return faults;
}

TEST(Layering, AHostIncludesItsOwnFolderAndWhatTheHostsShareOnly) {
    const fs::path hosts = fs::path(TAV_SOURCE_DIR) / "src" / "hosts";
    for (const char* folder : {"shared", "script", "terminal", "window", "web"})
        EXPECT_TRUE(fs::is_directory(hosts / folder)) << folder;
    const std::vector<std::string> faults = host_folder_faults(hosts);
    EXPECT_TRUE(faults.empty()) << listed(faults);
}

TEST(Layering, AnIncludeOfAnotherHostsFolderIsFound) {
    test::TempDir dir;
    const fs::path hosts = fs::path(dir.path()) / "hosts";
    fs::create_directories(hosts / "shared");
    fs::create_directories(hosts / "a");
    fs::create_directories(hosts / "b");
    test::write_file((hosts / "a/x.cpp").string(),
                     "#include \"hosts/a/y.h\"\n#include \"hosts/shared/s.h\"\n"
                     "#include \"text/t.h\"\n#include \"hosts/b/z.h\"\n");
    test::write_file((hosts / "shared/s.cpp").string(), "#include \"hosts/a/y.h\"\n");
    test::write_file((hosts / "top.cpp").string(), "#include \"hosts/b/z.h\"\n");
    EXPECT_EQ(host_folder_faults(hosts),
              (std::vector<std::string>{"a/x.cpp:4: #include \"hosts/b/z.h\"",
                                        "shared/s.cpp:1: #include \"hosts/a/y.h\""}));
}

// Every include of `program`'s folder from a file under `src` outside it,
// as "file:line: include".
std::vector<std::string> program_faults(const fs::path& src, const std::string& program) {
    const std::regex include_line(R"(^\s*#\s*include\s*"([^/"]+)/[^"]*")");
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (entry.is_regular_file() && fs::relative(entry.path(), src).begin()->string() != program)
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<std::string> faults;
    for (const fs::path& file : files) {
        for_each_include(file, include_line,
                         [&](int number, const std::string& line, const std::string& target) {
                             if (target == program) {
                                 faults.push_back(fs::relative(file, src).string() + ":" +
                                                  std::to_string(number) + ": " + line);
                             }
                         });
    }
    return faults;
}

TEST(Layering, NothingButTavEditItselfIncludesTavEdit) {
    const fs::path src = fs::path(TAV_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src / "tav_edit"));
    const std::vector<std::string> faults = program_faults(src, "tav_edit");
    EXPECT_TRUE(faults.empty()) << listed(faults);
}

// A host, a host's shared folder and a layer each including the program are
// found; the program including itself, the hosts and the layers is not.
TEST(Layering, AnIncludeOfTheProgramFromOutsideItIsFound) {
    test::TempDir dir;
    const fs::path src = fs::path(dir.path()) / "src";
    for (const char* folder : {"text", "hosts/shared", "hosts/web", "prog"})
        fs::create_directories(src / folder);
    test::write_file(
        (src / "prog/p.cpp").string(),
        "#include \"prog/p.h\"\n#include \"hosts/shared/s.h\"\n#include \"text/t.h\"\n");
    test::write_file((src / "hosts/web/w.cpp").string(),
                     "#include \"hosts/shared/s.h\"\n#include \"prog/conv.h\"\n");
    test::write_file((src / "hosts/shared/s.cpp").string(), "#include \"prog/p.h\"\n");
    test::write_file((src / "text/t.cpp").string(),
                     "#include \"text/t.h\"\n// #include \"prog/p.h\"\n  # include \"prog/p.h\"\n");
    EXPECT_EQ(program_faults(src, "prog"),
              (std::vector<std::string>{"hosts/shared/s.cpp:1: #include \"prog/p.h\"",
                                        "hosts/web/w.cpp:2: #include \"prog/conv.h\"",
                                        "text/t.cpp:3:   # include \"prog/p.h\""}));
}

}  // namespace
