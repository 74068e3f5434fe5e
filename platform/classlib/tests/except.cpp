// TRY/CATCH frames: the right handler runs, handlers are tried in order, exceptions are ended
// exactly once, THROW_LAST and THROW pass them on.
#include "classlib/except.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts live instances so that a test sees whether a frame ended the exception.
class CountedException : public CException {
  DECLARE_DYNAMIC(CountedException)
 public:
  CountedException() { ++live; }
  ~CountedException() override { --live; }
  static int live;
};
IMPLEMENT_DYNAMIC(CountedException, CException)
int CountedException::live = 0;

std::string Handle(void (*raise)()) {
  std::string taken;
  TRY {
    raise();
  }
  CATCH(CMemoryException, e) {
    taken = "memory";
  }
  AND_CATCH(CFileException, e) {
    taken = "file " + std::to_string(e->m_cause);
  }
  AND_CATCH(CException, e) {
    taken = "other";
  }
  END_CATCH
  return taken;
}

TEST(Exceptions, HandlersAreTriedInOrder) {
  struct Case {
    void (*raise)();
    const char* taken;
  } cases[] = {
      {[] { AfxThrowMemoryException(); }, "memory"},
      {[] { AfxThrowFileException(CFileException::diskFull, 28); }, "file 13"},
      {[] { AfxThrowArchiveException(CArchiveException::badSchema); }, "other"},
      {[] { THROW(new CountedException); }, "other"},
      {[] {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Handle(c.raise), c.taken);
  EXPECT_EQ(CountedException::live, 0);
}

TEST(Exceptions, UnmatchedExceptionPassesToTheOuterFrame) {
  int outer = 0;
  TRY{TRY{THROW(new CountedException);
}
CATCH(CFileException, e) {
  ADD_FAILURE() << "wrong handler";
}
END_CATCH
}  // namespace
CATCH(CountedException, e) {
  ++outer;
  EXPECT_EQ(CountedException::live, 1);
}
END_CATCH
EXPECT_EQ(outer, 1);
EXPECT_EQ(CountedException::live, 0);
}

TEST(Exceptions, ThrowLastHandsTheSameObjectOn) {
  CException* inner = nullptr;
  CException* outer = nullptr;
  TRY{TRY{THROW(new CountedException);
}
CATCH_ALL(e) {
  inner = e;
  THROW_LAST();
}
END_CATCH_ALL
}
CATCH(CException, e) {
  outer = e;
}
END_CATCH
EXPECT_NE(inner, nullptr);
EXPECT_EQ(inner, outer);
EXPECT_EQ(CountedException::live, 0);
}

TEST(Exceptions, RethrowingTheCaughtPointerAndDeletingItEndItOnce) {
  TRY{TRY{THROW(new CountedException);
}
CATCH(CountedException, e) {
  THROW(e);
}
END_CATCH
}
CATCH(CountedException, e) {
  e->Delete();  // the frame must not end it a second time
  EXPECT_EQ(CountedException::live, 0);
}
END_CATCH
EXPECT_EQ(CountedException::live, 0);
}

TEST(Exceptions, NewExceptionFromAHandlerEndsTheOldOne) {
  int cause = -1;
  TRY{TRY{THROW(new CountedException);
}
CATCH(CountedException, e) {
  AfxThrowFileException(CFileException::fileNotFound);
}
END_CATCH
}
CATCH(CFileException, e) {
  cause = e->m_cause;
  EXPECT_EQ(CountedException::live, 0);
}
END_CATCH
EXPECT_EQ(cause, CFileException::fileNotFound);
}

TEST(Exceptions, MemoryExceptionIsOneStaticInstance) {
  CException* first = nullptr;
  CException* second = nullptr;
  for (CException** slot : {&first, &second}) {
    TRY {
      AfxThrowMemoryException();
    }
    CATCH(CMemoryException, e) {
      *slot = e;
      e->Delete();  // harmless: the instance is not allocated
    }
    END_CATCH
  }
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_FALSE(first->m_bAutoDelete);
}

TEST(Exceptions, ErrnoMapsToFileCauses) {
  EXPECT_EQ(CFileException::ErrnoToException(ENOENT), CFileException::fileNotFound);
  EXPECT_EQ(CFileException::ErrnoToException(EACCES), CFileException::accessDenied);
  EXPECT_EQ(CFileException::ErrnoToException(ENOSPC), CFileException::diskFull);
  EXPECT_EQ(CFileException::ErrnoToException(EINVAL), CFileException::generic);
}

}  // namespace
