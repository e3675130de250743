/* Linker script of the installer's image: GNU ld's default script for i386 PE executables
   (binutils 2.40), with the small sections of the runtime in the larger ones.

   Every section of an image takes whole units of the file alignment (512 bytes, the smallest the
   PE format allows), so each small section costs up to 511 bytes of padding. Here the runtime's
   start-up lists (.CRT) and the thread-local template (.tls) go into .data, and the runtime's
   unwind tables (.eh_frame) into .rdata; the loader finds the thread-local template through the
   TLS directory, not by section name. The import tables keep their own section (the linker
   points the import directory at the section named .idata), the section alignment stays 4096
   and the relocations stay in .reloc. The images are always stripped (-s), so the default
   script's debug sections are left out.

   The script it is made from carries this notice:

   Copyright (C) 2014-2023 Free Software Foundation, Inc.
   Copying and distribution of this script, with or without modification,
   are permitted in any medium without royalty provided the copyright
   notice and this notice are preserved.  */
OUTPUT_FORMAT(pei-i386)
SECTIONS
{
  /* First, so that no pattern below takes these. */
  /DISCARD/ :
  {
    *(.debug$S)
    *(.debug$T)
    *(.debug$F)
    *(.drectve)
    *(.note.GNU-stack)
    *(.gnu.lto_*)
  }
  . = SIZEOF_HEADERS;
  . = ALIGN(__section_alignment__);
  .text  __image_base__ + ( __section_alignment__ < 0x1000 ? . : __section_alignment__ ) :
  {
    KEEP (*(SORT_NONE(.init)))
    *(.text)
    *(SORT(.text$*))
    *(.text.*)
    *(.gnu.linkonce.t.*)
    /* Defined here, not provided: libgcc's start-up code expects these definitions to win
       over its common symbols. */
    ___CTOR_LIST__ = .;
    __CTOR_LIST__ = .;
    LONG (-1);
    KEEP(*(.ctors));
    KEEP(*(.ctor));
    KEEP(*(SORT_BY_NAME(.ctors.*)));
    LONG (0);
    ___DTOR_LIST__ = .;
    __DTOR_LIST__ = .;
    LONG (-1);
    KEEP(*(.dtors));
    KEEP(*(.dtor));
    KEEP(*(SORT_BY_NAME(.dtors.*)));
    LONG (0);
    KEEP (*(SORT_NONE(.fini)))
    *(.gcc_exc)
    PROVIDE (etext = .);
    PROVIDE (_etext = .);
    KEEP (*(.gcc_except_table))
  }
  .data BLOCK(__section_alignment__) :
  {
    __data_start__ = . ;
    *(.data)
    *(.data2)
    *(SORT(.data$*))
    KEEP(*(.jcr))
    __data_end__ = . ;
    . = ALIGN(4);
    ___crt_xc_start__ = . ;
    KEEP (*(SORT(.CRT$XC*)))  /* C initialization */
    ___crt_xc_end__ = . ;
    ___crt_xi_start__ = . ;
    KEEP (*(SORT(.CRT$XI*)))  /* C++ initialization */
    ___crt_xi_end__ = . ;
    ___crt_xl_start__ = . ;
    KEEP (*(SORT(.CRT$XL*)))  /* TLS callbacks */
    /* ___crt_xl_end__ is defined in the TLS Directory support code */
    ___crt_xp_start__ = . ;
    KEEP (*(SORT(.CRT$XP*)))  /* Pre-termination */
    ___crt_xp_end__ = . ;
    ___crt_xt_start__ = . ;
    KEEP (*(SORT(.CRT$XT*)))  /* Termination */
    ___crt_xt_end__ = . ;
    KEEP (*(SORT(.CRT$XD*)))  /* Thread-local initializers */
    /* The thread-local template: .tls$AAA first and .tls$ZZZ last, so that _tls_start begins
       it for the SECREL32 relocations of thread-local data. */
    . = ALIGN(8);
    ___tls_start__ = . ;
    KEEP (*(.tls$AAA))
    KEEP (*(.tls))
    KEEP (*(.tls$))
    KEEP (*(SORT(.tls$*)))
    KEEP (*(.tls$ZZZ))
    ___tls_end__ = . ;
  }
  .rdata BLOCK(__section_alignment__) :
  {
    *(.rdata)
    *(SORT(.rdata$*))
    . = ALIGN(4);
    __rt_psrelocs_start = .;
    KEEP(*(.rdata_runtime_pseudo_reloc))
    __rt_psrelocs_end = .;
    ___RUNTIME_PSEUDO_RELOC_LIST__ = __rt_psrelocs_start;
    __RUNTIME_PSEUDO_RELOC_LIST__ = __rt_psrelocs_start;
    ___RUNTIME_PSEUDO_RELOC_LIST_END__ = __rt_psrelocs_end;
    __RUNTIME_PSEUDO_RELOC_LIST_END__ = __rt_psrelocs_end;
    . = ALIGN(4);
    KEEP(*(.eh_frame*))
  }
  __rt_psrelocs_size = __rt_psrelocs_end - __rt_psrelocs_start;
  /* The installer's start-up code has no relocator for them (afx/runtimerelocator.cpp). */
  ASSERT(__rt_psrelocs_size == 0, "runtime pseudo-relocations in an image that has none")
  .pdata BLOCK(__section_alignment__) :
  {
    KEEP(*(.pdata*))
  }
  .bss BLOCK(__section_alignment__) :
  {
    __bss_start__ = . ;
    *(.bss)
    *(COMMON)
    __bss_end__ = . ;
    PROVIDE (end = .);
    PROVIDE (_end = .);
    __end__ = .;
  }
  .edata BLOCK(__section_alignment__) :
  {
    *(.edata)
  }
  .idata BLOCK(__section_alignment__) :
  {
    /* Its own section: the linker points the import directory at the section of this name. */
    KEEP (SORT(*)(.idata$2))
    KEEP (SORT(*)(.idata$3))
    /* These zeroes mark the end of the import list.  */
    LONG (0); LONG (0); LONG (0); LONG (0); LONG (0);
    KEEP (SORT(*)(.idata$4))
    __IAT_start__ = .;
    KEEP (SORT(*)(.idata$5))
    __IAT_end__ = .;
    KEEP (SORT(*)(.idata$6))
    KEEP (SORT(*)(.idata$7))
  }
  .rsrc BLOCK(__section_alignment__) : SUBALIGN(4)
  {
    KEEP (*(.rsrc))
    KEEP (*(.rsrc$*))
  }
  .reloc BLOCK(__section_alignment__) :
  {
    *(.reloc)
  }
}
