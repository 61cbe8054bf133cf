#include "scan/standins_path.h"

namespace norvesta {

// On Windows the real tools answer; the program never shadows them.
void put_standins_on_path() {}

}  // namespace norvesta
