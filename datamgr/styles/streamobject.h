// The classes of the document's object stream that the data side defines (named styles, style values,
// the parts of grid specifications): each knows its tag and writes its own fields, and its reader is
// registered by that tag. They travel through WriteTaggedObject and ReadTaggedObject as CObject
// pointers, so that a reader can test the class of what came and free what it did not expect.
#pragma once

#include <cstddef>

#include "classlib/object.h"
#include "utils/docstream.h"
#include "wintypes.h"

class StreamObject : public CObject {
 public:
  // From the default pool; null (and no constructor run) when it has no room.
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  virtual WORD StreamTag() const = 0;
  // The object's fields after its tag word.
  virtual void WritePayload(ArchiveStream* stream) const = 0;
  // Classes read under more than one tag keep the one they came under.
  virtual void KeepTag(WORD /*tag*/) {}

 protected:
  StreamObject() = default;
  StreamObject(const StreamObject&) : CObject() {}
  StreamObject& operator=(const StreamObject&) { return *this; }
};

// The object under its own tag; one word 0 for none.
ArchiveStream* WriteStreamObject(ArchiveStream* stream, const StreamObject* object);
// The writer each class registers for its tags (object: the CObject pointer).
void WriteStreamObjectPayload(const void* object, WORD tag, ArchiveStream* stream);

// Frees what ReadTaggedObject made for the tag: a text, a class object, nothing for the marker.
void FreeTaggedObject(void* object, WORD tag);

// Sets the input's status unless an earlier read failed; answers null, for readers.
void* FailInput(DocumentInput* input, int status);

// Reads the next tagged object where a class object must be: 0 with *out null for no object (tag 0)
// or the object. A text, the marker or a tag nobody reads fails the input with kStreamReadFailed.
// Answers the input's status (an earlier failure included: then *out is null).
int ReadClassObject(DocumentInput* input, CObject** out);

// As ReadClassObject, where the object must be a T: any other class is freed and fails the input.
template <class T>
int ReadStreamObject(DocumentInput* input, T** out) {
  *out = nullptr;
  CObject* object = nullptr;
  if (const int status = ReadClassObject(input, &object)) return status;
  if (object == nullptr) return 0;
  T* typed = dynamic_cast<T*>(object);
  if (typed == nullptr) {
    delete object;
    FailInput(input, kStreamReadFailed);
    return input->status;
  }
  *out = typed;
  return 0;
}

// The stream constructor a class registers: a new T filled by Read, the input failed (the object
// freed) when a read failed; -1000 without memory.
template <class T, DocumentInput* (*Read)(DocumentInput*, T*)>
void* ReadNewStreamObject(WORD tag, DocumentInput* input) {
  if (input->status != 0) return nullptr;
  T* object = new T;
  if (object == nullptr) return FailInput(input, kOutOfMemory);
  object->KeepTag(tag);
  Read(input, object);
  if (input->status != 0) {
    delete object;
    return nullptr;
  }
  return static_cast<CObject*>(object);
}
