"""Checks an iCalendar file from hinatama-cal strictly, as an importing
calendar program would read it, against the tool's own holiday listing.

Usage: ics_check.py FILE.ics LISTING.tsv STAMP_SECONDS
Exits 1 with the reasons on standard error when anything is wrong.
"""
import datetime
import sys

import icalendar

ics_path, listing_path, stamp = sys.argv[1], sys.argv[2], int(sys.argv[3])
data = open(ics_path, "rb").read()
problems = []


def problem(text):
    if len(problems) < 20:
        problems.append(text)


# The raw form: CRLF after every line and nowhere else, lines of at most 75
# octets, folds only between whole UTF-8 characters.
if not data.endswith(b"\r\n"):
    problem("the file does not end in CRLF")
lines = data.split(b"\r\n")[:-1]
for n, line in enumerate(lines, 1):
    if b"\r" in line or b"\n" in line:
        problem(f"line {n}: a bare CR or LF")
    if len(line) > 75:
        problem(f"line {n}: {len(line)} octets")
    try:
        line.decode("utf-8")
    except UnicodeDecodeError:
        problem(f"line {n}: not whole UTF-8 characters")

# Parsed: no component may have a property the parser could not read, and
# writing it back in the same order gives the same octets.
cal = icalendar.Calendar.from_ical(data)
for component in cal.walk():
    if component.errors:
        problem(f"{component.name}: {component.errors}")
if cal.to_ical(sorted=False) != data:
    problem("the parsed calendar does not serialise back to the same octets")

if cal.name != "VCALENDAR":
    problem(f"top component {cal.name}")
if str(cal.get("VERSION")) != "2.0":
    problem(f"VERSION {cal.get('VERSION')}")
if not str(cal.get("PRODID", "")).startswith("-//"):
    problem(f"PRODID {cal.get('PRODID')}")
if str(cal.get("CALSCALE")) != "GREGORIAN":
    problem(f"CALSCALE {cal.get('CALSCALE')}")
if [c.name for c in cal.subcomponents if c.name != "VEVENT"]:
    problem("components other than VEVENT")

# The solar terms and 雑節 of ics --koyomi, by their categories.
KOYOMI = dict.fromkeys("小寒 大寒 立春 雨水 啓蟄 春分 清明 穀雨 立夏 小満 芒種 夏至 小暑 大暑 立秋 処暑 白露 秋分 "
                       "寒露 霜降 立冬 小雪 大雪 冬至".split(), "二十四節気")
KOYOMI.update(dict.fromkeys("節分 彼岸入り 彼岸明け 八十八夜 入梅 半夏生 土用入り 二百十日 二百二十日".split(), "雑節"))

expected_stamp = datetime.datetime.fromtimestamp(stamp, datetime.timezone.utc)
events = []
uids = set()
for ev in cal.walk("VEVENT"):
    start = ev["DTSTART"].dt
    end = ev["DTEND"].dt
    what = str(start)
    if type(start) is not datetime.date or type(end) is not datetime.date:
        problem(f"{what}: not an all-day event ({start!r}, {end!r})")
        continue
    if end != start + datetime.timedelta(days=1):
        problem(f"{what}: DTEND {end}")
    if ev["DTSTAMP"].dt != expected_stamp:
        problem(f"{what}: DTSTAMP {ev['DTSTAMP'].dt}, expected {expected_stamp}")
    uid = str(ev["UID"])
    if uid in uids:
        problem(f"{what}: UID {uid} twice")
    uids.add(uid)
    if start.strftime("%Y%m%d") not in uid:
        problem(f"{what}: UID {uid} does not name the date")
    summary = str(ev["SUMMARY"])
    category = ev["CATEGORIES"].to_ical().decode("utf-8")
    rest_day = summary in ("振替休日", "国民の休日")
    if category != KOYOMI.get(summary, "休日" if rest_day else "祝日"):
        problem(f"{what}: CATEGORIES {category} for {summary}")
    if str(ev.get("TRANSP")) != "TRANSPARENT":
        problem(f"{what}: TRANSP {ev.get('TRANSP')}")
    events.append(f"{start.isoformat()}\t{summary}")

# The round trip: the events are the listing, holiday for holiday.
listing = open(listing_path, encoding="utf-8").read().splitlines()
if events != listing:
    problem(f"{len(events)} events, {len(listing)} listed holidays, not the same")
    for a, b in zip(events, listing):
        if a != b:
            problem(f"first difference: event {a!r}, listed {b!r}")
            break

if problems:
    sys.stderr.write("\n".join(problems) + "\n")
    sys.exit(1)
print(f"{len(events)} events checked")
