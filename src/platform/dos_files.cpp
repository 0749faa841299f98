// scaffolding: replaced by the real implementation
#include "platform/dos_files.h"
namespace pc {
bool translate_path(const char*, char*, std::size_t, bool) { return false; }
std::FILE* dos_open(const char*, const char*) { return nullptr; }
bool dos_exists(const char*) { return false; }
int dos_remove(const char*) { return -1; }
const char* program_path() { return "C:\\TAV.EXE"; }
bool begin_replacement(const char*, Replacement&) { return false; }
bool finish_replacement(Replacement&) { return false; }
void abandon_replacement(Replacement&) {}
const char* default_drive_c() { return ""; }
}
