/* The declarations of FatFs (ff.h of ChaN's FatFs) that the README's read
 * callback uses, with FatFs's own types, so that the snippet compiles as a
 * firmware project compiles it; nothing here is defined.
 * $Header: firmware/tests/docs/ff.h 2.1 $
 * $Revision: 2.1 $ */
#ifndef FF_DEFINED
#define FF_DEFINED

typedef unsigned int UINT;
typedef unsigned long DWORD;
typedef DWORD FSIZE_t;
typedef enum { FR_OK = 0, FR_DISK_ERR } FRESULT;
typedef struct {
  FSIZE_t fptr, objsize;
} FIL;

FRESULT f_lseek(FIL *fp, FSIZE_t ofs);
FRESULT f_read(FIL *fp, void *buff, UINT btr, UINT *br);
#define f_size(fp) ((fp)->objsize)

#endif
