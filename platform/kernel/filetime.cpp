// DOS dates and times: the packed words, file stamps and the local clock.
#include <sys/stat.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "file_private.h"

using namespace velq_file;

namespace {

// The zone's rules as mktime would take them, without its look at the zone file on every call
// (most of its cost). With TZ set, tzset compares the variable only; without it, tzset would read
// /etc/localtime's status again, so it is called only when TZ has just gone (or at the first call).
// A zone file replaced while the program runs is seen once something else calls tzset, as
// localtime_r sees it.
void FollowZoneChanges() {
  static std::atomic<bool> zoneFromFile{false};
  if (std::getenv("TZ") != nullptr) {
    zoneFromFile = false;
    tzset();
  } else if (!zoneFromFile.exchange(true)) {
    tzset();
  }
}

// The zone's offset from UTC at a moment, in seconds east.
bool OffsetAt(time_t moment, long* offset) {
  struct tm local {};
  if (localtime_r(&moment, &local) == nullptr) return false;
  *offset = local.tm_gmtoff;
  return true;
}

// The fields read as a UTC time, as timegm reads them (fields out of range carried over), without its
// search through gmtime: the days before the month's first (March-based years, so that the leap day
// ends a year), then the rest in seconds.
time_t FieldsAsUtc(const struct tm& fields) {
  std::int64_t year = std::int64_t{fields.tm_year} + 1900 + fields.tm_mon / 12;
  std::int64_t month = fields.tm_mon % 12;
  if (month < 0) {
    month += 12;
    --year;
  }
  if (month < 2) --year;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t ofEra = year - era * 400;
  const std::int64_t ofYear = (153 * (month < 2 ? month + 10 : month - 2) + 2) / 5;
  const std::int64_t days =
      era * 146097 + ofEra * 365 + ofEra / 4 - ofEra / 100 + ofYear - 719468 + fields.tm_mday - 1;
  return static_cast<time_t>(days * 86400 + std::int64_t{fields.tm_hour} * 3600 +
                             std::int64_t{fields.tm_min} * 60 + fields.tm_sec);
}

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

WORD MakeDosDate(int year, int month, int day) {
  return static_cast<WORD>(((year - 1980) << 9) | (month << 5) | day);
}

WORD MakeDosTime(int hour, int minute, int second) {
  return static_cast<WORD>((hour << 11) | (minute << 5) | (second / 2));
}

void UnixTimeToDosDateTime(std::int64_t unixTime, WORD* date, WORD* time) {
  time_t t = static_cast<time_t>(unixTime);
  struct tm local {};
  if (localtime_r(&t, &local) == nullptr || local.tm_year + 1900 < 1980) {
    *date = MakeDosDate(1980, 1, 1);
    *time = 0;
    return;
  }
  if (local.tm_year + 1900 > 2107) {
    *date = MakeDosDate(2107, 12, 31);
    *time = MakeDosTime(23, 59, 58);
    return;
  }
  *date = MakeDosDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  *time = MakeDosTime(local.tm_hour, local.tm_min, local.tm_sec);
}

BOOL DosDateTimeToUnixTime(WORD date, WORD time, std::int64_t* unixTime) {
  int year = 1980 + (date >> 9);
  int month = (date >> 5) & 0x0F;
  int day = date & 0x1F;
  int hour = time >> 11;
  int minute = (time >> 5) & 0x3F;
  int second = (time & 0x1F) * 2;
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 ||
      second > 59) {
    return FALSE;
  }
  struct tm local {};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  return LocalTimeToUnixTime(local, unixTime);
}

BOOL LocalTimeToUnixTime(const struct tm& local, std::int64_t* unixTime) {
  FollowZoneChanges();
  const time_t asUtc = FieldsAsUtc(local);
  constexpr time_t kDay = 86400;
  long offset = 0;
  if (asUtc != static_cast<time_t>(-1) && OffsetAt(asUtc, &offset)) {
    // Where the offset is the same a day either side, the local time names exactly one moment.
    const time_t moment = asUtc - offset;
    // Where there is no offset the moment is the time just looked at.
    long before = 0, at = offset, after = 0;
    if (OffsetAt(moment - kDay, &before) && (moment == asUtc || OffsetAt(moment, &at)) &&
        OffsetAt(moment + kDay, &after) && before == offset && at == offset && after == offset) {
      *unixTime = static_cast<std::int64_t>(moment);
      return TRUE;
    }
  }
  // Near a change of offset (a skipped or repeated hour) mktime decides, as it always has.
  struct tm fields = local;
  fields.tm_isdst = -1;
  const time_t t = mktime(&fields);
  if (t == static_cast<time_t>(-1)) return FALSE;
  *unixTime = static_cast<std::int64_t>(t);
  return TRUE;
}

UINT DosGetFileStamp(HFILE file, WORD* date, WORD* time) {
  HandleAccess access;
  if (!FindHandle(file, &access)) return kDosInvalidHandle;
  struct stat st;
  if (fstat(file, &st) != 0) return Fail(DosErrorFromErrno(errno));
  UnixTimeToDosDateTime(st.st_mtim.tv_sec, date, time);
  return kDosOk;
}

UINT DosSetFileStamp(HFILE file, WORD date, WORD time) {
  HandleAccess access;
  if (!FindHandle(file, &access)) return kDosInvalidHandle;
  std::int64_t when = 0;
  if (!DosDateTimeToUnixTime(date, time, &when)) return Fail(kDosInvalidParameter);
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(when);
  times[1].tv_nsec = 0;
  if (futimens(file, times) != 0) return Fail(DosErrorFromErrno(errno));
  return kDosOk;
}

void GetDosClock(DosClock* clock) {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm local {};
  localtime_r(&now.tv_sec, &local);
  clock->year = static_cast<WORD>(local.tm_year + 1900);
  clock->month = static_cast<BYTE>(local.tm_mon + 1);
  clock->day = static_cast<BYTE>(local.tm_mday);
  clock->dayOfWeek = static_cast<BYTE>(local.tm_wday);
  clock->hour = static_cast<BYTE>(local.tm_hour);
  clock->minute = static_cast<BYTE>(local.tm_min);
  // A leap second counts as the last second of its minute.
  clock->second = static_cast<BYTE>(local.tm_sec > 59 ? 59 : local.tm_sec);
  clock->hundredths = static_cast<BYTE>(now.tv_nsec / 10000000);
}
