// scaffolding: replaced by the real implementation
#include "platform/console.h"
namespace pc {
void console_printf(const char*, ...) {}
}
