// vindrel-conv: FONTX2 fonts from the fonts users have, and back.
//
// A run takes these steps, each a module of its own: the options
// (conv_options.h), the input (input/source.h, read by the first reader of
// the table in input/readers.h that claims it), the code plan
// (conv_plan.h), rendering into the output cell (conv_render.h,
// conv_layout.h), the font in memory (conv_font.h), and the output (the
// writer of the table in output/writers.h that OUTPUT's name picks, each
// writer a file of output/).
//
// Errors travel as values, by the convention of the rooms below the merge
// (stated in platform/files.h): an operation that can fail returns false
// (or an empty handle) and fills in the `error` it is given with a one-line
// reason; a writer to a stream returns false on a failed write. Only the driver
// reports, as "vindrel-conv: " and the reason on standard error.
#ifndef VINDREL_CONV_CONV_H_
#define VINDREL_CONV_CONV_H_

// Version keywords of this header.
inline constexpr char CONV_H_HEADER_KEYWORD[] = "$Header: src/conv/conv.h 1.1 $";
inline constexpr char CONV_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// The whole run of vindrel-conv on its command line; gives the exit status.
int vindrel_conv_main(int argc, char** argv);

#endif  // VINDREL_CONV_CONV_H_
