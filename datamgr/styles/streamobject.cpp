// Writing and reading the data side's object-stream classes.
#include "datamgr/styles/streamobject.h"

#include "heap.h"

void* StreamObject::operator new(std::size_t size) noexcept {
  return MemAllocPtr(MemDefaultPool(), size, MEM_FIXED);
}

void StreamObject::operator delete(void* p) noexcept {
  if (p != nullptr) MemFreePtr(p);
}

ArchiveStream* WriteStreamObject(ArchiveStream* stream, const StreamObject* object) {
  // A null object still puts a word in the stream, so the reader finds tag 0 there and keeps its
  // place.
  if (object == nullptr) return WriteTaggedObject(nullptr, kObjectNone, stream);
  // The cast comes before the pointer turns into void*, because WriteStreamObjectPayload and the
  // readers cast that void* back to CObject* and to nothing else.
  return WriteTaggedObject(static_cast<const CObject*>(object), object->StreamTag(), stream);
}

void WriteStreamObjectPayload(const void* object, WORD /*tag*/, ArchiveStream* stream) {
  // An object that is a CObject but no StreamObject writes no fields here.
  if (const auto* typed = dynamic_cast<const StreamObject*>(static_cast<const CObject*>(object)))
    typed->WritePayload(stream);
}

void FreeTaggedObject(void* object, WORD tag) {
  if (object == nullptr || tag == kObjectMarker) return;
  if (tag == kObjectText)
    MemFreePtr(object);
  else
    delete static_cast<CObject*>(object);
}

void* FailInput(DocumentInput* input, int status) {
  // The first failure stays, so a later one in the same chain of reads can't hide its cause.
  if (input->status == 0) input->status = status;
  return nullptr;
}

int ReadClassObject(DocumentInput* input, CObject** out) {
  *out = nullptr;
  if (input->status != 0) return input->status;
  WORD tag = kObjectNone;
  void* object = ReadTaggedObject(input, &tag);
  if (input->status != 0) return input->status;
  if (tag == kObjectNone) return 0;
  // A null object under a non-zero tag falls through to the failure below, where freeing it does
  // nothing.
  if (tag != kObjectText && tag != kObjectMarker && object != nullptr) {
    *out = static_cast<CObject*>(object);
    return 0;
  }
  FreeTaggedObject(object, tag);
  FailInput(input, kStreamReadFailed);
  return input->status;
}
