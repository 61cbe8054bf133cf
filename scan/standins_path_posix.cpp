#include "scan/standins_path.h"

namespace norvesta {

void put_standins_on_path() {}

}  // namespace norvesta
