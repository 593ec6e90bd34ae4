// The run of vindrel-show, which its entry, the tests and the browser page
// call in-process.
#ifndef VINDREL_SHOW_VINDREL_SHOW_H_
#define VINDREL_SHOW_VINDREL_SHOW_H_

#include "vindrel.h"

// Version keywords of this header.
inline constexpr char VINDREL_SHOW_H_HEADER_KEYWORD[] = "$Header: src/show/vindrel_show.h 1.1 $";
inline constexpr char VINDREL_SHOW_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// The whole run of vindrel-show on its command line; gives the exit status.
int vindrel_show_main(int argc, char** argv);

/// Whether standard output has failed a write in this run, so that a mode
/// stops writing; the first time, notes the system's reason, which the run
/// reports at its end. To be asked right after the writes.
bool chk_output_lost();

#endif  // VINDREL_SHOW_VINDREL_SHOW_H_
