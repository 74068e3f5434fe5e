// Compound files: storages holding streams and further storages, in a file or in global memory,
// written in the public compound-file format (version 3; versions 3 and 4 are read), so any
// compound-file reader reads what is written here.
//
// Element names are ANSI at the interface (UTF-16 in the file), at most 31 characters, compared
// without regard to case; "/", "\\", ":" and "!" are not allowed in them. Streams shorter than 4,096
// bytes live in the mini stream.
//
// Modes: the child elements of a storage are always opened exclusively (at most one open instance of
// an element at a time: a second open gives STG_E_ACCESSDENIED). A transacted storage works on its own
// copy: its Commit hands the changes to its parent, its Revert or its Release without Commit drops
// them. Changes made through a direct storage are its parent's at once. A file storage's changes
// reach the file when its root is committed, when a copy (CopyTo) into a direct root ends, and at
// the root's last Release, which also syncs the file; a failed write is reported by the call that
// made it (Commit, CopyTo): a caller that must know releases only after one of them succeeded.
//
// Share modes of root storages on files go to the kernel's file sharing, so they hold within one
// program and between programs: an open that another open refuses gives STG_E_SHAREVIOLATION.
//
// A damaged file never crashes, hangs or costs more memory than its size: the call that meets the
// damage answers STG_E_DOCFILECORRUPT (STG_E_INVALIDHEADER for a header that is no compound file's).
#pragma once

#include "storage/com.h"

// --- Result codes --------------------------------------------------------------------------------

#define VELQ_STG_E(code) static_cast<HRESULT>(0x80030000u | (code))
inline constexpr HRESULT STG_E_INVALIDFUNCTION = VELQ_STG_E(0x001);
inline constexpr HRESULT STG_E_FILENOTFOUND = VELQ_STG_E(0x002);
inline constexpr HRESULT STG_E_PATHNOTFOUND = VELQ_STG_E(0x003);
inline constexpr HRESULT STG_E_TOOMANYOPENFILES = VELQ_STG_E(0x004);
inline constexpr HRESULT STG_E_ACCESSDENIED = VELQ_STG_E(0x005);
inline constexpr HRESULT STG_E_INVALIDHANDLE = VELQ_STG_E(0x006);
inline constexpr HRESULT STG_E_INSUFFICIENTMEMORY = VELQ_STG_E(0x008);
inline constexpr HRESULT STG_E_INVALIDPOINTER = VELQ_STG_E(0x009);
inline constexpr HRESULT STG_E_NOMOREFILES = VELQ_STG_E(0x012);
inline constexpr HRESULT STG_E_DISKISWRITEPROTECTED = VELQ_STG_E(0x013);
inline constexpr HRESULT STG_E_SEEKERROR = VELQ_STG_E(0x019);
inline constexpr HRESULT STG_E_WRITEFAULT = VELQ_STG_E(0x01D);
inline constexpr HRESULT STG_E_READFAULT = VELQ_STG_E(0x01E);
inline constexpr HRESULT STG_E_SHAREVIOLATION = VELQ_STG_E(0x020);
inline constexpr HRESULT STG_E_LOCKVIOLATION = VELQ_STG_E(0x021);
inline constexpr HRESULT STG_E_FILEALREADYEXISTS = VELQ_STG_E(0x050);
inline constexpr HRESULT STG_E_INVALIDPARAMETER = VELQ_STG_E(0x057);
inline constexpr HRESULT STG_E_MEDIUMFULL = VELQ_STG_E(0x070);
inline constexpr HRESULT STG_E_ABNORMALAPIEXIT = VELQ_STG_E(0x0FA);
inline constexpr HRESULT STG_E_INVALIDHEADER = VELQ_STG_E(0x0FB);
inline constexpr HRESULT STG_E_INVALIDNAME = VELQ_STG_E(0x0FC);
inline constexpr HRESULT STG_E_UNKNOWN = VELQ_STG_E(0x0FD);
inline constexpr HRESULT STG_E_UNIMPLEMENTEDFUNCTION = VELQ_STG_E(0x0FE);
inline constexpr HRESULT STG_E_INVALIDFLAG = VELQ_STG_E(0x0FF);
inline constexpr HRESULT STG_E_INUSE = VELQ_STG_E(0x100);
inline constexpr HRESULT STG_E_NOTCURRENT = VELQ_STG_E(0x101);
inline constexpr HRESULT STG_E_REVERTED = VELQ_STG_E(0x102);
inline constexpr HRESULT STG_E_CANTSAVE = VELQ_STG_E(0x103);
inline constexpr HRESULT STG_E_OLDFORMAT = VELQ_STG_E(0x104);
inline constexpr HRESULT STG_E_OLDDLL = VELQ_STG_E(0x105);
inline constexpr HRESULT STG_E_SHAREREQUIRED = VELQ_STG_E(0x106);
inline constexpr HRESULT STG_E_NOTFILEBASEDSTORAGE = VELQ_STG_E(0x107);
inline constexpr HRESULT STG_E_EXTANTMARSHALLINGS = VELQ_STG_E(0x108);
inline constexpr HRESULT STG_E_DOCFILECORRUPT = VELQ_STG_E(0x109);
inline constexpr HRESULT STG_E_BADBASEADDRESS = VELQ_STG_E(0x110);
inline constexpr HRESULT STG_E_INCOMPLETE = VELQ_STG_E(0x201);
inline constexpr HRESULT STG_E_TERMINATED = VELQ_STG_E(0x202);
inline constexpr HRESULT STG_S_CONVERTED = 0x00030200;

// --- Modes ---------------------------------------------------------------------------------------

inline constexpr DWORD STGM_DIRECT = 0x00000000;
inline constexpr DWORD STGM_TRANSACTED = 0x00010000;
inline constexpr DWORD STGM_READ = 0x00000000;
inline constexpr DWORD STGM_WRITE = 0x00000001;
inline constexpr DWORD STGM_READWRITE = 0x00000002;
inline constexpr DWORD STGM_SHARE_DENY_NONE = 0x00000040;
inline constexpr DWORD STGM_SHARE_DENY_READ = 0x00000030;
inline constexpr DWORD STGM_SHARE_DENY_WRITE = 0x00000020;
inline constexpr DWORD STGM_SHARE_EXCLUSIVE = 0x00000010;
inline constexpr DWORD STGM_PRIORITY = 0x00040000;
inline constexpr DWORD STGM_DELETEONRELEASE = 0x04000000;
inline constexpr DWORD STGM_CREATE = 0x00001000;
inline constexpr DWORD STGM_CONVERT = 0x00020000;
inline constexpr DWORD STGM_FAILIFTHERE = 0x00000000;
inline constexpr DWORD STGM_NOSCRATCH = 0x00100000;

// Commit flags.
inline constexpr DWORD STGC_DEFAULT = 0;
inline constexpr DWORD STGC_OVERWRITE = 1;
inline constexpr DWORD STGC_ONLYIFCURRENT = 2;
inline constexpr DWORD STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE = 4;

// MoveElementTo flags.
inline constexpr DWORD STGMOVE_MOVE = 0;
inline constexpr DWORD STGMOVE_COPY = 1;

// Element types of STATSTG.
inline constexpr DWORD STGTY_STORAGE = 1;
inline constexpr DWORD STGTY_STREAM = 2;
inline constexpr DWORD STGTY_LOCKBYTES = 3;

inline constexpr DWORD STATFLAG_DEFAULT = 0;
inline constexpr DWORD STATFLAG_NONAME = 1;

// Seek origins of IStream::Seek.
inline constexpr DWORD STREAM_SEEK_SET = 0;
inline constexpr DWORD STREAM_SEEK_CUR = 1;
inline constexpr DWORD STREAM_SEEK_END = 2;

// Region lock kinds.
inline constexpr DWORD LOCK_WRITE = 1;
inline constexpr DWORD LOCK_EXCLUSIVE = 2;
inline constexpr DWORD LOCK_ONLYONCE = 4;

// --- Records -------------------------------------------------------------------------------------

// What Stat answers. pwcsName is task memory (CoTaskMemFree) holding the ANSI name, null with
// STATFLAG_NONAME.
struct STATSTG {
  LPSTR pwcsName;
  DWORD type;
  ULARGE_INTEGER cbSize;
  FILETIME mtime;
  FILETIME ctime;
  FILETIME atime;
  DWORD grfMode;
  DWORD grfLocksSupported;
  CLSID clsid;
  DWORD grfStateBits;
  DWORD reserved;
};

// A null-terminated list of element names.
using SNB = LPSTR*;
using CLIPFORMAT = WORD;

// --- Interfaces ----------------------------------------------------------------------------------

inline constexpr IID IID_ILockBytes = {0x0000000A, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IStorage = {0x0000000B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IEnumSTATSTG = {0x0000000D, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IEnumSTATSTG : IUnknown {
  // S_FALSE when fewer than count elements were left.
  virtual HRESULT Next(ULONG count, STATSTG* elements, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumSTATSTG** copy) = 0;

 protected:
  ~IEnumSTATSTG() = default;
};

// The medium under a compound file: an array of bytes read and written at offsets.
struct ILockBytes : IUnknown {
  virtual HRESULT ReadAt(ULARGE_INTEGER offset, void* buffer, ULONG count, ULONG* read) = 0;
  virtual HRESULT WriteAt(ULARGE_INTEGER offset, const void* buffer, ULONG count, ULONG* written) = 0;
  virtual HRESULT Flush() = 0;
  virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;
  virtual HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) = 0;
  virtual HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) = 0;
  virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;

 protected:
  ~ILockBytes() = default;
};

struct IStream : IUnknown {
  // A read past the end answers S_OK with fewer bytes.
  virtual HRESULT Read(void* buffer, ULONG count, ULONG* read) = 0;
  virtual HRESULT Write(const void* buffer, ULONG count, ULONG* written) = 0;
  virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) = 0;
  virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;
  virtual HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                         ULARGE_INTEGER* written) = 0;
  virtual HRESULT Commit(DWORD flags) = 0;
  virtual HRESULT Revert() = 0;
  virtual HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) = 0;
  virtual HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) = 0;
  virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;
  virtual HRESULT Clone(IStream** copy) = 0;

 protected:
  ~IStream() = default;
};
using LPSTREAM = IStream*;

struct IStorage : IUnknown {
  virtual HRESULT CreateStream(LPCSTR name, DWORD mode, DWORD reserved1, DWORD reserved2,
                               IStream** stream) = 0;
  virtual HRESULT OpenStream(LPCSTR name, void* reserved1, DWORD mode, DWORD reserved2, IStream** stream) = 0;
  virtual HRESULT CreateStorage(LPCSTR name, DWORD mode, DWORD reserved1, DWORD reserved2,
                                IStorage** storage) = 0;
  virtual HRESULT OpenStorage(LPCSTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                              IStorage** storage) = 0;
  // Copies every element (and the class id and state bits) into the target, merging storages of the
  // same name and replacing streams; excluded: IID_IStream or IID_IStorage drops that kind of
  // element, names in the list are left out.
  virtual HRESULT CopyTo(DWORD excludeCount, const IID* excludeIids, SNB excludeNames, IStorage* target) = 0;
  virtual HRESULT MoveElementTo(LPCSTR name, IStorage* target, LPCSTR newName, DWORD flags) = 0;
  virtual HRESULT Commit(DWORD flags) = 0;
  virtual HRESULT Revert() = 0;
  virtual HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** list) = 0;
  virtual HRESULT DestroyElement(LPCSTR name) = 0;
  virtual HRESULT RenameElement(LPCSTR oldName, LPCSTR newName) = 0;
  virtual HRESULT SetElementTimes(LPCSTR name, const FILETIME* created, const FILETIME* accessed,
                                  const FILETIME* modified) = 0;
  virtual HRESULT SetClass(REFCLSID clsid) = 0;
  virtual HRESULT SetStateBits(DWORD bits, DWORD mask) = 0;
  virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;

 protected:
  ~IStorage() = default;
};
using LPSTORAGE = IStorage*;

// --- Compound files ------------------------------------------------------------------------------

// Creates a compound file. STGM_CREATE replaces an existing file, else an existing one gives
// STG_E_FILEALREADYEXISTS; a null name makes a temporary file deleted at the last Release.
HRESULT StgCreateDocfile(LPCSTR name, DWORD mode, DWORD reserved, IStorage** storage);
// Opens a compound file. A priority storage given is released. Excluded names (transacted mode only)
// open as empty elements.
HRESULT StgOpenStorage(LPCSTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                       IStorage** storage);
// S_OK for a compound file, S_FALSE for any other file, STG_E_FILENOTFOUND when there is none.
HRESULT StgIsStorageFile(LPCSTR name);
HRESULT StgCreateDocfileOnILockBytes(ILockBytes* medium, DWORD mode, DWORD reserved, IStorage** storage);
HRESULT StgOpenStorageOnILockBytes(ILockBytes* medium, IStorage* priority, DWORD mode, SNB exclude,
                                   DWORD reserved, IStorage** storage);
HRESULT StgIsStorageILockBytes(ILockBytes* medium);
HRESULT StgSetTimes(LPCSTR name, const FILETIME* created, const FILETIME* accessed, const FILETIME* modified);
// The bytes of a stream from its position to its end, where they already lie in memory: S_OK with
// *bytes and *count (a stream of a small file opened for reading, writing denied to others, whose
// bytes lie in one run), S_FALSE when they must be read with Read. They are the same bytes Read
// would give; they stay valid, unchanged, until the stream's last Release, whatever goes before it.
// The position does not move.
HRESULT StgStreamBytesInPlace(IStream* stream, const BYTE** bytes, ULONG* count);

// --- Global memory -------------------------------------------------------------------------------

// A byte array over a global memory block (a new moveable one when none is given), grown as it is
// written; with deleteOnRelease the block is freed at the last Release.
HRESULT CreateILockBytesOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, ILockBytes** medium);
HRESULT GetHGlobalFromILockBytes(ILockBytes* medium, HGLOBAL* block);
// A stream over a global memory block, the same way. The block may be larger than the stream.
HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** stream);
HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* block);

// --- Class and format stamps ---------------------------------------------------------------------

HRESULT WriteClassStg(IStorage* storage, REFCLSID clsid);
HRESULT ReadClassStg(IStorage* storage, CLSID* clsid);
// The 16-byte class id at a stream's position.
HRESULT WriteClassStm(IStream* stream, REFCLSID clsid);
HRESULT ReadClassStm(IStream* stream, CLSID* clsid);
// The stream "\1CompObj": the storage's class id, user type and clipboard format (a registered
// format travels by its name, a standard one by its number).
HRESULT WriteFmtUserTypeStg(IStorage* storage, CLIPFORMAT format, LPCSTR userType);
// The format (registered again by its name) and the user type, task memory; either may be null.
HRESULT ReadFmtUserTypeStg(IStorage* storage, CLIPFORMAT* format, LPSTR* userType);
