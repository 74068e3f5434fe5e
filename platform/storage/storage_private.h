// What the storage's files share: the compound-file layout, the element tree held in memory, the
// open instances that work on it, and the media underneath.
//
// A compound file is read into a tree of elements; a stream's bytes stay in the file until they are
// read or changed (its Content then holds them). A file storage is written back whole, every sector
// laid out anew, when its root is committed or flushed.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage.h"

namespace velq_stg {

// --- The format ----------------------------------------------------------------------------------

inline constexpr DWORD kMaxRegularSector = 0xFFFFFFFA;
inline constexpr DWORD kDifatSector = 0xFFFFFFFC;
inline constexpr DWORD kFatSector = 0xFFFFFFFD;
inline constexpr DWORD kEndOfChain = 0xFFFFFFFE;
inline constexpr DWORD kFreeSector = 0xFFFFFFFF;
inline constexpr DWORD kNoStream = 0xFFFFFFFF;

inline constexpr DWORD kHeaderBytes = 512;
inline constexpr DWORD kHeaderDifatEntries = 109;
inline constexpr DWORD kDirEntryBytes = 128;
inline constexpr DWORD kMiniSectorBytes = 64;
inline constexpr DWORD kMiniStreamCutoff = 4096;
inline constexpr DWORD kMaxNameChars = 31;
// The largest stream written: the size field's low 32 bits are all that version-3 readers take.
inline constexpr std::uint64_t kMaxStreamBytes = 0x7FFFFFFF;

inline constexpr BYTE kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Directory entry types.
inline constexpr BYTE kTypeStorage = 1;
inline constexpr BYTE kTypeStream = 2;
inline constexpr BYTE kTypeRoot = 5;

// --- Objects ------------------------------------------------------------------------------------

template <typename I>
const IID& InterfaceId();
template <>
inline const IID& InterfaceId<IStream>() {
  return IID_IStream;
}
template <>
inline const IID& InterfaceId<IStorage>() {
  return IID_IStorage;
}
template <>
inline const IID& InterfaceId<ILockBytes>() {
  return IID_ILockBytes;
}
template <>
inline const IID& InterfaceId<IEnumSTATSTG>() {
  return IID_IEnumSTATSTG;
}

// The IUnknown part of every object made here: one reference count, and the object goes at its
// last Release (after LastRelease).
template <typename I>
class Unknown : public I {
 public:
  virtual ~Unknown() = default;
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, InterfaceId<I>())) {
      AddRef();
      *object = static_cast<I*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) {
      LastRelease();
      delete this;
    }
    return left;
  }
  ULONG References() const { return refs_.load(); }

 protected:
  virtual void LastRelease() {}

 private:
  std::atomic<ULONG> refs_{1};
};

// --- Names (names.cpp) ---------------------------------------------------------------------------

// A name in UTF-16 held in place, for looking an element up without making a string.
struct ElementName {
  char16_t chars[kMaxNameChars];
  size_t size = 0;
  std::u16string_view View() const { return {chars, size}; }
};

// The name in UTF-16, or STG_E_INVALIDNAME (empty, too long, or holding / \ : !).
HRESULT NameFromAnsi(LPCSTR ansi, ElementName* name);
HRESULT NameFromAnsi(LPCSTR ansi, std::u16string* name);
std::string NameToAnsi(const std::u16string& name);
// The format's order of names in a directory: shorter first, then by upper-case characters.
int CompareNames(std::u16string_view a, std::u16string_view b);

// --- Times ---------------------------------------------------------------------------------------

FILETIME CurrentFileTime();
inline constexpr FILETIME kNoTime = {0, 0};

// --- Media ---------------------------------------------------------------------------------------

// The HRESULT of a failed file call of the kernel, from its DOS error.
HRESULT ResultFromDosError(UINT error, HRESULT otherwise);

// A byte array over an open file of the kernel, which it closes (and deletes when asked) at its last
// Release. With fixedContent the caller vouches that the file cannot change while it is open (opened
// for reading, others denied writing): its small reads are then served from a window of its bytes
// read ahead (a small file's whole image). size, when given, is the file's size as its open found it;
// otherwise the file is asked.
HRESULT CreateFileLockBytes(HFILE file, const std::string& name, bool deleteOnRelease, bool fixedContent,
                            ILockBytes** medium, std::optional<std::uint64_t> size = std::nullopt);
// The medium's count bytes from offset where they already lie in memory, or null: a medium made by
// CreateFileLockBytes with fixedContent holds what it read ahead, which then stays in place until
// the medium goes.
const BYTE* MediumBytesInPlace(ILockBytes* medium, std::uint64_t offset, std::uint64_t count);
// The file's name, for a medium made by CreateFileLockBytes; empty for any other.
std::string FileLockBytesName(ILockBytes* medium);
// TRUE when the medium is global memory that goes with its last reference and only our `ours`
// references are left: writing to it then serves nobody.
bool IsUnsharedScratchMemory(ILockBytes* medium, ULONG ours);

// A growable global memory block with a size of its own, under both memory streams and memory
// byte arrays.
struct GlobalBlock {
  HGLOBAL handle = nullptr;
  std::uint64_t size = 0;
  bool deleteOnRelease = false;

  HRESULT Init(HGLOBAL given, BOOL freeOnRelease);
  ~GlobalBlock();
  HRESULT ReadAt(std::uint64_t offset, void* buffer, ULONG count, ULONG* read) const;
  HRESULT WriteAt(std::uint64_t offset, const void* buffer, ULONG count, ULONG* written);
  HRESULT Resize(std::uint64_t newSize);
};

// --- The tree ------------------------------------------------------------------------------------

struct Source;

// A stream's bytes: in memory, or still in the compound file they were read from.
struct Content {
  std::vector<BYTE> bytes;  // when loaded
  std::uint64_t size = 0;
  std::shared_ptr<Source> source;  // null once loaded
  DWORD start = kEndOfChain;
  bool mini = false;
  bool chainKnown = false;
  std::vector<DWORD> chain;  // the sectors (mini sectors) holding the bytes, once checked
  bool consecutive = false;  // the sectors follow each other from start: the bytes are one run
                             // (the chain may then be left unlisted)

  // Follows and checks the chain: STG_E_DOCFILECORRUPT when it is damaged.
  HRESULT Check();
  HRESULT ReadAt(std::uint64_t offset, void* buffer, ULONG count, ULONG* read);
  // Brings the bytes into memory and lets go of the file.
  HRESULT Load();
};

struct Element {
  std::u16string name;
  BYTE type = kTypeStorage;  // kTypeStorage or kTypeStream (the root is a storage)
  CLSID clsid = CLSID_NULL;
  DWORD stateBits = 0;
  FILETIME created = kNoTime;
  FILETIME modified = kNoTime;
  std::shared_ptr<Content> content;                // streams
  std::vector<std::shared_ptr<Element>> children;  // storages, in the format's name order

  // The child of that name (compared without case), or null; *at is where it is or would go.
  std::shared_ptr<Element> Find(std::u16string_view childName, size_t* at = nullptr) const;
};

// A copy of the element and everything under it; streams share their bytes until written.
std::shared_ptr<Element> CopyTree(const Element& element);
std::shared_ptr<Content> EmptyContent();
// The stream's bytes, its own to change: copied when another element shares them.
HRESULT WritableContent(Element& stream, Content** content);

// --- Reading and writing a compound file (cfbread.cpp, cfbwrite.cpp) ----------------------------

// A compound file being read: the tables the lazy contents of its streams need.
struct Source {
  ILockBytes* medium = nullptr;  // one reference held
  std::uint64_t mediumSize = 0;
  DWORD sectorShift = 9;
  DWORD sectorBytes = 512;
  std::uint64_t sectorCount = 0;  // sectors wholly or partly in the medium
  std::vector<DWORD> fat;
  std::vector<DWORD> miniFat;
  std::vector<DWORD> miniStreamChain;  // unlisted when the mini stream is one run from miniStreamStart
  DWORD miniStreamStart = kEndOfChain;
  bool miniStreamRun = false;
  std::uint64_t miniStreamSize = 0;
  std::vector<BYTE> miniStream;     // read at the first mini read, unless the medium holds it in place
  const BYTE* miniBytes = nullptr;  // the mini stream's bytes once loaded: miniStream's or the medium's
  bool miniStreamLoaded = false;
  std::vector<std::weak_ptr<Content>> issued;  // contents that may still read from here

  ~Source();
  // Reads bytes of the medium, all of them or STG_E_DOCFILECORRUPT (past the end) or the read fault.
  HRESULT ReadExact(std::uint64_t offset, void* buffer, ULONG count);
  // Bytes of a run of sectors from start, as ReadExact reads them (in pieces for huge counts).
  HRESULT ReadRun(DWORD start, std::uint64_t offset, BYTE* out, std::uint64_t count);
  std::uint64_t SectorOffset(DWORD sector) const { return (std::uint64_t{sector} + 1) << sectorShift; }
  // The first `needed` sectors of a chain through `table`, each checked to be a sector of the medium
  // (of the mini stream for mini chains) and visited once; with needed 0 the whole chain to its end.
  // *consecutive (when asked, needed above 0) tells whether each sector follows the one before; a
  // chain found so at once is not listed (*chain is left empty: it is the run from start).
  HRESULT FollowChain(DWORD start, const std::vector<DWORD>& table, std::uint64_t limit, std::uint64_t needed,
                      std::vector<DWORD>* chain, bool* consecutive = nullptr);
  HRESULT LoadMiniStream();
  // Loads every content still reading from here, before the medium is written over or let go.
  HRESULT LoadIssued();
};

// Checks the header: S_OK, STG_E_INVALIDHEADER, or the medium's read failure.
HRESULT CheckCompoundHeader(ILockBytes* medium);
// Reads the tree of a compound file.
HRESULT ReadCompoundFile(ILockBytes* medium, std::shared_ptr<Source>* source, std::shared_ptr<Element>* root);
// How a write reaches the disk: not at all (the caller's medium decides), once at the end (a medium
// that held no compound file: nothing whole is lost if the write stops), or the sectors before the
// header that names them and the header before the answer.
enum class CompoundSync { kNone, kAtEnd, kOrdered };
// Writes the tree as a whole version-3 compound file whose sectors start at sector `base`, the
// header last. *sectors (when given) receives the sectors the tree takes; with no medium that is
// all. *headerWritten tells whether a failure came after the new header was in place.
HRESULT WriteCompoundFile(ILockBytes* medium, const Element& root, std::uint64_t base, CompoundSync sync,
                          std::uint64_t* sectors, bool* headerWritten);

// --- Open instances (storage.cpp, stream.cpp) ----------------------------------------------------

// Everything that belongs to one root: its medium and the file it was read from.
struct Context {
  ILockBytes* medium = nullptr;  // one reference held
  std::shared_ptr<Source> source;
  std::string fileName;  // for file storages
  bool closed = false;
  ~Context();
};

// An open element: a storage's state (Node) or a stream's.
struct Open {
  std::shared_ptr<Element> element;  // in the parent's view
  DWORD mode = 0;
  bool reverted = false;
  virtual ~Open() = default;
};

struct Node : Open {
  std::shared_ptr<Context> context;
  std::shared_ptr<Node> parent;   // null for the root
  std::shared_ptr<Element> view;  // what this storage shows: `element` itself, or a copy when transacted
  bool transacted = false;
  bool changed = false;
  std::vector<std::weak_ptr<Open>> opens;  // children open now

  bool Writable() const { return (mode & 3) != STGM_READ; }
  // Neither reverted nor under a reverted or released storage.
  bool Alive() const;
  // The open child on that element, or null.
  std::shared_ptr<Open> OpenOn(const Element* child);
  // Marks every open child reverted.
  void RevertOpens();
  // Records a change here and in the direct storages above, up to a transacted one or the root.
  void Touch();
};

struct StreamState : Open {
  std::shared_ptr<Node> parent;
  bool Alive() const { return !reverted && parent->Alive(); }
};

// IStream::CopyTo through Read and Write, in pieces.
HRESULT CopyStreamBytes(IStream* from, IStream* to, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                        ULARGE_INTEGER* written);

// Makes the IStorage of a node (one reference).
IStorage* NewStorage(std::shared_ptr<Node> node);
IStream* NewStream(std::shared_ptr<StreamState> state, std::uint64_t position);
// The node of an IStorage made here, or null for another's.
std::shared_ptr<Node> NodeOf(IStorage* storage);
HRESULT NewElementList(const Element& storage, IEnumSTATSTG** list);
void FillStat(const Element& element, const char* name, DWORD flags, DWORD mode, STATSTG* stat);

// Writes the root's view to its medium when it changed.
HRESULT FlushRoot(Node& root, bool sync);

// Checks a mode's access, share and create bits: S_OK or STG_E_INVALIDFLAG.
HRESULT CheckMode(DWORD mode);

// A root node over a medium: read from it, or a new empty tree.
HRESULT OpenRoot(ILockBytes* medium, std::string fileName, DWORD mode, bool create, SNB exclude,
                 IStorage** storage);

}  // namespace velq_stg
