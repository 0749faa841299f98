// One reset of everything a run of the editor changes: every part's state
// back to what a fresh process has, its files closed. For the tests, the
// fuzz targets and the benchmarks, which run the editor again and again in
// one process.
#pragma once

namespace tav {

void reset_all();

}  // namespace tav
