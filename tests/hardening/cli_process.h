#pragma once
// The hardening tests run the real vezozu-cli with standard output and
// standard error together: the shared runner, under the names they use.
#include "run_cli.h"

namespace vz::hardening {

using test::CliRun;
using test::quoted;
using test::runCli;

}  // namespace vz::hardening
