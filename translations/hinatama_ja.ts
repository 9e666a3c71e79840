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

Settings live in ひなたま.ini beside the program when its folder can be
written, else in $XDG_CONFIG_HOME/hinatama/ (by default ~/.config/hinatama/).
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

設定は、プログラムのフォルダーに書き込めればその中の ひなたま.ini に、
書き込めなければ $XDG_CONFIG_HOME/hinatama/ (既定では ~/.config/hinatama/)
に置かれます。詳しくは hinatama(1) を見てください。
</translation>
    </message>
</context>
</TS>
