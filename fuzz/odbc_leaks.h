#pragma once

#include <dlfcn.h>

#include <string>

#include "store/odbc_handles.h"

// The ODBC driver manager and the SQLite driver keep allocations until the process ends; they are
// not ours to free (tests/lsan.supp says the same for the test programs). The libraries the driver
// manager loads itself stay loaded, so that their allocations are named after them when the leak
// check runs at the end of a run.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libodbc.so\nleak:libodbcinst.so\nleak:libsqlite3odbc\n";
}

namespace ardeno::fuzz {

// After the driver manager's configuration is set: the driver is then found by its library path.
inline void keepOdbcLibrariesLoaded() {
  ::dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE);
  const std::string driver = sqliteDriverName();
  if (!driver.empty() && driver.front() != '{') ::dlopen(driver.c_str(), RTLD_NOW | RTLD_NODELETE);
}

}  // namespace ardeno::fuzz
