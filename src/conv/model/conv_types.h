// Small types the converter's steps share: what output codes are, and
// which type of font they make. They stand apart from the command line
// (conv_options.h), so that a step or a writer that needs one of them needs
// nothing else.
#ifndef VINDREL_CONV_MODEL_CONV_TYPES_H_
#define VINDREL_CONV_MODEL_CONV_TYPES_H_

// Version keywords of this header.
inline constexpr char CONV_TYPES_H_HEADER_KEYWORD[] = "$Header: src/conv/model/conv_types.h 1.1 $";
inline constexpr char CONV_TYPES_H_REVISION_KEYWORD[] = "$Revision: 1.1 $";

/// Output codes: Shift-JIS as code page 932 maps it, Unicode code points,
/// or the input's own codes as they are.
enum class Encoding { SJIS, UNICODE, RAW };

/// The type of the output font: the plan's choice, single-byte or
/// double-byte.
enum class CodeType { DEFAULT, SINGLE, DOUBLE };

#endif  // VINDREL_CONV_MODEL_CONV_TYPES_H_
