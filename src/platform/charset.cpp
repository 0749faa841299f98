// scaffolding: replaced by the real implementation
#include "platform/charset.h"
namespace pc {
const Charset& active_charset() { return builtin_charset; }
void reset_charset() {}
}
