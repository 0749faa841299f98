// An environment variable or the current directory changed for one test,
// and a small drive of mixed-case names for the tests of the PC's files.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

namespace test {

// Sets (or, with nullptr, unsets) an environment variable for one test.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// Changes the current directory for one test.
class ScopedCwd {
  public:
    explicit ScopedCwd(const std::string& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~ScopedCwd() { std::filesystem::current_path(old_); }

  private:
    std::filesystem::path old_;
};

// A drive D: under `parent`: DIC\JISYO.IDX, DIC\Sub\Mixed.Txt and
// font\FONT.14 (holding "idx", "m" and "font"); gives its root.
inline std::string make_small_drive(const std::string& parent) {
    const std::string d = parent + "/drive_d";
    std::filesystem::create_directories(d + "/DIC/Sub");
    std::filesystem::create_directories(d + "/font");
    for (const auto& [name, bytes] :
         {std::pair{"/DIC/JISYO.IDX", "idx"}, std::pair{"/font/FONT.14", "font"},
          std::pair{"/DIC/Sub/Mixed.Txt", "m"}}) {
        std::FILE* f = std::fopen((d + name).c_str(), "wb");
        if (f != nullptr) {
            std::fputs(bytes, f);
            std::fclose(f);
        }
    }
    return d;
}

}  // namespace test
