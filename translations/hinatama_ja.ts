<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>hinatama</name>
    <message>
        <source>hinatama: cannot save [%1] %2: %3
</source>
        <translation>hinatama: [%1] %2 を保存できません: %3
</translation>
    </message>
    <message>
        <source>hinatama: [%1] %2: &quot;%3&quot; is not usable, using %4
</source>
        <translation>hinatama: [%1] %2: 「%3」は使えないため %4 を使います
</translation>
    </message>
    <message>
        <source>hinatama: cannot store %1 in %2 (a line break or a character outside CP932): it is left empty
</source>
        <translation>hinatama: %1 を %2 に保存できません (改行か CP932 にない文字があります): 空のままにします
</translation>
    </message>
    <message>
        <source>%1 (unknown argument &quot;%2&quot;)
</source>
        <translation>%1 (不明な引数「%2」)
</translation>
    </message>
    <message>
        <source>hinatama: no configuration folder (neither XDG_CONFIG_HOME nor HOME is set)
</source>
        <translation>hinatama: 設定フォルダーがありません (XDG_CONFIG_HOME も HOME も設定されていません)
</translation>
    </message>
    <message>
        <source>hinatama: cannot remove %1: %2
</source>
        <translation>hinatama: %1 を削除できません: %2
</translation>
    </message>
    <message>
        <source>hinatama: no longer started at login (%1 removed)
</source>
        <translation>hinatama: ログイン時には起動しなくなりました (%1 を削除しました)
</translation>
    </message>
    <message>
        <source>hinatama: cannot tell where this program is installed
</source>
        <translation>hinatama: このプログラムのインストール先がわかりません
</translation>
    </message>
    <message>
        <source>hinatama: cannot write %1: %2
</source>
        <translation>hinatama: %1 に書き込めません: %2
</translation>
    </message>
    <message>
        <source>hinatama: started at every login (%1 written)
</source>
        <translation>hinatama: ログインのたびに起動します (%1 を書きました)
</translation>
    </message>
    <message>
        <source>hinatama: cannot read %1: %2: running on built-in fallbacks, the file is left as it is
</source>
        <translation>hinatama: %1 を読めません: %2: 組み込みの既定値で動きます。ファイルはそのままです
</translation>
    </message>
    <message>
        <source>hinatama: cannot write the settings folder %1: running on %2 as it is, changes will not be saved
</source>
        <translation>hinatama: 設定フォルダー %1 に書き込めません: %2 をそのまま使います。変更は保存されません
</translation>
    </message>
    <message>
        <source>hinatama: cannot write the settings folder %1: no %2 can be made, running on built-in fallbacks
</source>
        <translation>hinatama: 設定フォルダー %1 に書き込めません: %2 を作れないため、組み込みの既定値で動きます
</translation>
    </message>
    <message>
        <source>hinatama: cannot replace %1: %2: running on it as it is, changes will not be saved
</source>
        <translation>hinatama: %1 を置き換えられません: %2: そのまま使います。変更は保存されません
</translation>
    </message>
    <message>
        <source>hinatama: cannot create %1: running on built-in fallbacks
</source>
        <translation>hinatama: %1 を作れません: 組み込みの既定値で動きます
</translation>
    </message>
    <message>
        <source>hinatama: cannot create %1: running on %2 as it is, changes will not be saved
</source>
        <translation>hinatama: %1 を作れません: %2 をそのまま使います。変更は保存されません
</translation>
    </message>
    <message>
        <source>a configuration folder (no HOME)</source>
        <translation>設定フォルダー (HOME がありません)</translation>
    </message>
    <message>
        <source>hinatama: cannot write the settings folder %1 nor %2: running on %3 as it is, changes will not be saved
</source>
        <translation>hinatama: 設定フォルダー %1 にも %2 にも書き込めません: %3 をそのまま使います。変更は保存されません
</translation>
    </message>
    <message>
        <source>hinatama: cannot write the settings folder %1 nor %2: running on built-in fallbacks
</source>
        <translation>hinatama: 設定フォルダー %1 にも %2 にも書き込めません: 組み込みの既定値で動きます
</translation>
    </message>
    <message>
        <source>hinatama: settings in %1 (the program folder %2 cannot be written)
</source>
        <translation>hinatama: 設定は %1 にあります (プログラムのフォルダー %2 には書き込めません)
</translation>
    </message>
    <message>
        <source>it holds UTF-8 text, which is read as CP932</source>
        <translation>UTF-8 のテキストですが、CP932 として読みます</translation>
    </message>
    <message>
        <source>hinatama: cannot open the X display: DISPLAY is not set</source>
        <translation>hinatama: X ディスプレイを開けません: DISPLAY が設定されていません</translation>
    </message>
    <message>
        <source>hinatama: cannot open the X display &quot;%1&quot; (from DISPLAY): no X server answers there</source>
        <translation>hinatama: X ディスプレイ「%1」(DISPLAY の値) を開けません: X サーバーが応答しません</translation>
    </message>
    <message>
        <source>hinatama: cannot start on the display platform &quot;%1&quot; (from QT_QPA_PLATFORM): Qt has no such platform, or it cannot start here</source>
        <translation>hinatama: 表示プラットフォーム「%1」(QT_QPA_PLATFORM の値) で起動できません: Qt にそのプラットフォームがないか、ここでは起動できません</translation>
    </message>
    <message>
        <source>hinatama: on Wayland the compositor chooses where the window goes and may put it above other windows; the stored place is not used
</source>
        <translation>hinatama: Wayland ではウィンドウの位置をコンポジターが決め、ほかのウィンドウの上に置くこともあります: 保存された位置は使われません
</translation>
    </message>
    <message>
        <source>hinatama: %1: %2
</source>
        <translation>hinatama: %1: %2
</translation>
    </message>
    <message>
        <source>hinatama: cannot check for a calendar already running on the settings file in %1 (%2); not starting
</source>
        <translation>hinatama: 設定ファイルのあるフォルダー %1 で、すでに動いているカレンダーを確かめられません (%2): 起動しません
</translation>
    </message>
    <message>
        <source>hinatama: --window %1 cannot be had here; the window is %2
</source>
        <translation>hinatama: ここでは --window %1 にできません: ウィンドウは %2 になります
</translation>
    </message>
    <message>
        <source>usage: hinatama [--window KIND] [--autostart on|off | --version | --help]
</source>
        <translation>使い方: hinatama [--window KIND] [--autostart on|off | --version | --help]
</translation>
    </message>
    <message>
        <source>usage: hinatama [--window KIND] [--autostart on|off | --version | --help]

ﾋﾅﾀﾏ (hinatama) shows three months on the desktop&apos;s wallpaper, with the
Japanese public holidays. Without options it starts the calendar: a left
click on the middle month&apos;s title opens the navigation menu, a right click
there the options; with their item 表示 ▸ 暦注 checked, resting on a day
shows its old calendar date (旧暦), 六曜 and solar term too.

  --autostart on   start the calendar at every login (writes
                   ~/.config/autostart/hinatama.desktop)
  --autostart off  no longer start it at login (removes that file)
  --window KIND    how the calendar&apos;s window is on the desktop, instead of
                   the kind the desktop wants:
                   unmanaged    X11: kept at the bottom by the calendar
                                itself, out of the window manager&apos;s hands
                                (the kind X11 desktops but KWin get)
                   managed      X11: placed and stacked by the window
                                manager by its hints (KWin, XWayland)
                   layer-shell  Wayland: on the compositor&apos;s bottom layer,
                                below every window, on every workspace
                                (where the compositor offers it: sway, KWin)
                   xwayland     Wayland: an X window on XWayland (GNOME)
                   wayland      Wayland: a native window, placed by the
                                compositor
  --version        print the version and end
  --help           print this help and end

Settings live in ひなたま.ini beside a portable copy (in a folder of your
own, written by you), else in $XDG_CONFIG_HOME/hinatama/ (by default
~/.config/hinatama/), as for a program installed under /usr or /opt.
See hinatama(1).
</source>
        <translation>使い方: hinatama [--window KIND] [--autostart on|off | --version | --help]

ﾋﾅﾀﾏ (hinatama) はデスクトップの壁紙の上に三か月のカレンダーを祝日とともに
表示します。オプションなしで起動するとカレンダーが始まります。中央の月の
見出しを左クリックすると移動のメニュー、右クリックするとオプションの
メニューが開きます。表示 ▸ 暦注 にチェックを付けると、日付の上にポインターを
置いたとき、その日の旧暦・六曜・二十四節気も表示します。

  --autostart on   ログインのたびにカレンダーを起動します
                   (~/.config/autostart/hinatama.desktop を書きます)
  --autostart off  ログイン時の起動をやめます (そのファイルを削除します)
  --window KIND    デスクトップに合う方式の代わりに、ウィンドウの置き方を
                   選びます:
                   unmanaged    X11: ウィンドウマネージャーに任せず、
                                カレンダー自身が一番下に保ちます
                                (KWin 以外の X11 デスクトップの方式)
                   managed      X11: ウィンドウマネージャーがヒントに
                                従って置き、重ねます (KWin、XWayland)
                   layer-shell  Wayland: コンポジターの一番下の層に置き、
                                どのウィンドウよりも下、すべての
                                ワークスペースに出します (sway、KWin など)
                   xwayland     Wayland: XWayland の X ウィンドウ (GNOME)
                   wayland      Wayland: コンポジターが置くネイティブの
                                ウィンドウ
  --version        バージョンを表示して終わります
  --help           このヘルプを表示して終わります

設定は、ポータブルなコピー (自分のフォルダーにあり、自分で書き込めるもの)
ならその横の ひなたま.ini に、/usr や /opt にインストールしたプログラムなどそれ
以外では $XDG_CONFIG_HOME/hinatama/ (既定では ~/.config/hinatama/) に置かれます。詳しくは hinatama(1) を見てください。
</translation>
    </message>
    <message>
        <source>hinatama-cal: %1 is before the first era (1868-01-01)
</source>
        <translation>hinatama-cal: %1 は最初の元号 (1868-01-01) より前です
</translation>
    </message>
    <message>
        <source>hinatama-cal: SOURCE_DATE_EPOCH must be whole seconds since 1970 up to %1, not &apos;%2&apos;
</source>
        <translation>hinatama-cal: SOURCE_DATE_EPOCH は 1970 年からの秒数 (%1 まで) の整数にしてください (「%2」は使えません)
</translation>
    </message>
    <message>
        <source>hinatama-cal: no holidays in %1-%2: the holiday law begins in 1948
</source>
        <translation>hinatama-cal: %1-%2 年に祝日はありません: 祝日法は 1948 年からです
</translation>
    </message>
    <message>
        <source>hinatama-cal: cannot write the output: %1
</source>
        <translation>hinatama-cal: 出力を書き込めません: %1
</translation>
    </message>
    <message>
        <source>write error</source>
        <translation>書き込みエラー</translation>
    </message>
    <message>
        <source>Japanese holidays</source>
        <translation>日本の祝日</translation>
    </message>
    <message>
        <source>hinatama-cal: year %1 is out of range (1 to 9999)
</source>
        <translation>hinatama-cal: 年 %1 は範囲外です (1〜9999)
</translation>
    </message>
    <message>
        <source>hinatama-cal: month %1 is out of range (1 to 12)
</source>
        <translation>hinatama-cal: 月 %1 は範囲外です (1〜12)
</translation>
    </message>
    <message>
        <source>hinatama-cal: day %1 is out of range (1 to %2 in %3)
</source>
        <translation>hinatama-cal: 日 %1 は範囲外です (%3 は 1〜%2)
</translation>
    </message>
    <message>
        <source>hinatama-cal: %1 %2: the number of months is out of range (0 to %3)
</source>
        <translation>hinatama-cal: %1 %2: 月数が範囲外です (0〜%3)
</translation>
    </message>
    <message>
        <source>hinatama-cal: &apos;%1&apos; is not a year (a whole number from 1 to 9999)
</source>
        <translation>hinatama-cal: 「%1」は年ではありません (1〜9999 の整数)
</translation>
    </message>
    <message>
        <source>hinatama-cal: &apos;%1&apos; is neither a year, a month, an option nor a command
</source>
        <translation>hinatama-cal: 「%1」は年でも月でもオプションでもコマンドでもありません
</translation>
    </message>
    <message>
        <source>hinatama-cal: &apos;%1&apos; is not a date YYYY-MM-DD
</source>
        <translation>hinatama-cal: 「%1」は YYYY-MM-DD の日付ではありません
</translation>
    </message>
    <message>
        <source>hinatama-cal: unknown option %1
</source>
        <translation>hinatama-cal: 不明なオプション %1
</translation>
    </message>
    <message>
        <source>hinatama-cal: %1 is given twice
</source>
        <translation>hinatama-cal: %1 が二度指定されています
</translation>
    </message>
    <message>
        <source>hinatama-cal: %1 takes no other argument
</source>
        <translation>hinatama-cal: %1 はほかの引数と一緒に使えません
</translation>
    </message>
    <message>
        <source>hinatama-cal: %1 and %2 cannot be combined
</source>
        <translation>hinatama-cal: %1 と %2 は一緒に使えません
</translation>
    </message>
    <message>
        <source>hinatama-cal: %1 needs a number of months
</source>
        <translation>hinatama-cal: %1 には月数が必要です
</translation>
    </message>
    <message>
        <source>hinatama-cal: %1 shows a month: give its year and month, not a year alone
</source>
        <translation>hinatama-cal: %1 は一か月を表示します: 年だけでなく年と月を指定してください
</translation>
    </message>
    <message>
        <source>hinatama-cal: one year and one month at most, not also &apos;%1&apos;
</source>
        <translation>hinatama-cal: 指定できるのは年と月ひとつずつです (「%1」は余分です)
</translation>
    </message>
    <message>
        <source>hinatama-cal: %1 needs a year FROM (and a year TO)
</source>
        <translation>hinatama-cal: %1 には年 FROM (と年 TO) が必要です
</translation>
    </message>
    <message>
        <source>hinatama-cal: %1 takes two years at most, not also &apos;%2&apos;
</source>
        <translation>hinatama-cal: %1 に指定できる年は二つまでです (「%2」は余分です)
</translation>
    </message>
    <message>
        <source>hinatama-cal: FROM %1 is after TO %2
</source>
        <translation>hinatama-cal: FROM %1 が TO %2 より後です
</translation>
    </message>
    <message>
        <source>hinatama-cal: %1 takes no option %2
</source>
        <translation>hinatama-cal: %1 にオプション %2 はありません
</translation>
    </message>
    <message>
        <source>hinatama-cal: era needs one date YYYY-MM-DD
</source>
        <translation>hinatama-cal: era には日付 YYYY-MM-DD がひとつ必要です
</translation>
    </message>
    <message>
        <source>hinatama: settings in %1 (the program folder %2 is a system folder or another user&apos;s)
</source>
        <translation>hinatama: 設定は %1 にあります (プログラムのフォルダー %2 はシステムのフォルダーか、ほかのユーザーのものです)
</translation>
    </message>
    <message>
        <source>usage: hinatama-cal [-1 | -3 | -y] [-A N] [-B N] [-m] [-w] [-h] [--english] [YEAR [MONTH] | MONTH YEAR] | hinatama-cal holidays FROM [TO] | hinatama-cal ics FROM [TO] | hinatama-cal ics --koyomi [YEAR [LAST_YEAR]] | hinatama-cal koyomi [YEAR [LAST_YEAR]] | hinatama-cal era YYYY-MM-DD
</source>
        <translation>使い方: hinatama-cal [-1 | -3 | -y] [-A N] [-B N] [-m] [-w] [-h] [--english] [YEAR [MONTH] | MONTH YEAR] | hinatama-cal holidays FROM [TO] | hinatama-cal ics FROM [TO] | hinatama-cal ics --koyomi [YEAR [LAST_YEAR]] | hinatama-cal koyomi [YEAR [LAST_YEAR]] | hinatama-cal era YYYY-MM-DD
</translation>
    </message>
    <message>
        <source>hinatama-cal: the Japanese calendar of hinatama on the command line.

  hinatama-cal [OPTIONS] [YEAR MONTH | MONTH YEAR]
      The previous, the shown and the next month stacked as the window shows
      them, each under its title (&quot;H10-3&quot;, or &quot;March-98&quot; with --english),
      with today&apos;s month by default, followed by the holidays of the three
      months. A month is 1 to 12: &quot;12 2026&quot; and &quot;2026 12&quot; are the same month;
      when both numbers are 12 or less the year comes first.
  hinatama-cal [OPTIONS] YEAR
      The twelve months of the year, three side by side as cal(1) shows them,
      followed by the year&apos;s holidays.
  hinatama-cal holidays FROM [TO]
      Every holiday of the years FROM to TO, one a line: YYYY-MM-DD&lt;TAB&gt;name.
  hinatama-cal ics FROM [TO]
      The same holidays as an iCalendar file (RFC 5545) for other calendar
      programs; its DTSTAMP is SOURCE_DATE_EPOCH when that is set.
  hinatama-cal ics --koyomi [YEAR [LAST_YEAR]]
      The same with the 24 solar terms and the 雑節 (節分, 彼岸, 八十八夜, 入梅,
      半夏生, 土用入り, 二百十日, 二百二十日) as all-day events too (this year by
      default).
  hinatama-cal koyomi [YEAR [LAST_YEAR]]
      The old calendar (旧暦) of every day of the years, this year by default,
      one a line: YYYY-MM-DD&lt;TAB&gt;M/D (閏M/D in a leap month)&lt;TAB&gt;六曜&lt;TAB&gt;
      solar term or -&lt;TAB&gt;雑節 (comma-separated) or -; years 1900 to 2100.
  hinatama-cal era YYYY-MM-DD
      The era of a date: name&lt;TAB&gt;initial&lt;TAB&gt;era year (from 1868-01-01).
  hinatama-cal --version
      The version of the tool.
  hinatama-cal --help
      This help.

Options of the month views (as cal(1) takes them; they combine, as in -3mw):
  -1         the month alone, in the layout of cal(1)
  -3         the previous, the shown and the next month side by side
  -y         the whole year of the month (today&apos;s year by default)
  -A N       N more months after the shown ones, side by side
  -B N       N more months before the shown ones, side by side
  -m         weeks begin on Monday
  -w         each week&apos;s ISO 8601 number before it (of its Monday)
  -h         no highlight: no colour, today not marked
  --english  English month titles
  --         the end of the options: what follows are numbers

Years run from 1 to 9999, every one in the Gregorian calendar, also before
1873 when Japan took it up (proleptic): September 1752 has its 30 days here,
where cal(1) shows the Julian calendar&apos;s switch.
On a terminal with colours, Sundays and holidays are red, Saturdays blue and
today reversed; not with -h, nor when NO_COLOR is set, nor when TERM is unset,
dumb or a terminal without colours. Without colour, the stacked months mark
each day instead:
  13*   a Sunday or a holiday
  13+   a Saturday
 [13]   today
Exit status: 0 done, 1 a date before the first era, 2 bad arguments (or, for
ics, years without a holiday or a SOURCE_DATE_EPOCH that is no number of
seconds; for koyomi and ics --koyomi, years outside 1900 to 2100), 3 the
output could not be written (a full disk). A reader that goes away (a
closed pipe) ends the tool quietly, as it ends cal(1).
</source>
        <translation>hinatama-cal: ひなたまの日本の暦をコマンドラインで。

  hinatama-cal [OPTIONS] [YEAR MONTH | MONTH YEAR]
      前月・その月・翌月を、ウィンドウと同じく縦に並べて表示します。各月の上に
      見出し ("H10-3"、--english では "March-98")、既定は今日の月で、続けて
      三か月の祝日を表示します。月は 1〜12 です: "12 2026" と "2026 12" は同じ月で、
      どちらの数も 12 以下なら先の数が年です。
  hinatama-cal [OPTIONS] YEAR
      その年の十二か月を cal(1) のように三つずつ横に並べ、続けて年の祝日を
      表示します。
  hinatama-cal holidays FROM [TO]
      FROM 年から TO 年までのすべての祝日を一行にひとつ: YYYY-MM-DD&lt;TAB&gt;名前。
  hinatama-cal ics FROM [TO]
      同じ祝日をほかのカレンダーのための iCalendar ファイル (RFC 5545) で出力します。
      DTSTAMP は SOURCE_DATE_EPOCH が設定されていればその値です。
  hinatama-cal ics --koyomi [YEAR [LAST_YEAR]]
      同じものに、二十四節気と雑節 (節分、彼岸、八十八夜、入梅、半夏生、土用入り、
      二百十日、二百二十日) も終日の予定として加えます (既定は今年)。
  hinatama-cal koyomi [YEAR [LAST_YEAR]]
      その年々の毎日の旧暦を一行にひとつ (既定は今年): YYYY-MM-DD&lt;TAB&gt;M/D
      (閏月では閏M/D)&lt;TAB&gt;六曜&lt;TAB&gt;二十四節気か -&lt;TAB&gt;雑節 (コンマ区切り) か -。
      年は 1900〜2100。
  hinatama-cal era YYYY-MM-DD
      日付の元号: 名前&lt;TAB&gt;頭文字&lt;TAB&gt;元号の年 (1868-01-01 から)。
  hinatama-cal --version
      このツールの版。
  hinatama-cal --help
      このヘルプ。

月の表示のオプション (cal(1) と同じ。-3mw のようにまとめられます):
  -1         その月だけを cal(1) の形で
  -3         前月・その月・翌月を横に並べて
  -y         その月の一年 (既定は今年)
  -A N       表示する月の後に N か月を横に並べて
  -B N       表示する月の前に N か月を横に並べて
  -m         週を月曜日から始める
  -w         各週の前に ISO 8601 の週番号 (その月曜日の)
  -h         強調なし: 色をつけず、今日に印をつけない
  --english  英語の月の見出し
  --         オプションの終わり: 後に続くのは数です

年は 1〜9999 で、すべてグレゴリオ暦です。日本が採用した 1873 年より前も
そのまま延長したグレゴリオ暦なので、1752 年 9 月はここでは 30 日あります
(cal(1) はユリウス暦からの切り替えを表示します)。
色を表示できる端末では日曜日と祝日が赤、土曜日が青、今日が反転になります。
-h のとき、NO_COLOR が設定されているとき、TERM が未設定か dumb か色のない端末の
ときは色をつけません。色がないとき、縦に並べた月は日に印をつけます:
  13*   日曜日か祝日
  13+   土曜日
 [13]   今日
終了ステータス: 0 完了、1 最初の元号より前の日付、2 引数の誤り (ics では祝日のない
年や、秒数でない SOURCE_DATE_EPOCH も。koyomi と ics --koyomi では 1900〜2100
年の外の年も)、3 出力を書き込めなかった (ディスクがいっぱい)。
読み手がいなくなったとき (閉じたパイプ) は cal(1) と同じく何も言わずに終わります。
</translation>
    </message>
</context>
</TS>
