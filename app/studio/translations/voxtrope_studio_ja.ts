<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>NoteRollView</name>
    <message>
        <source>Transpose by an octave</source>
        <translation>オクターブ移調</translation>
    </message>
    <message>
        <source>Transpose by a semitone</source>
        <translation>半音移調</translation>
    </message>
    <message>
        <source>Split note</source>
        <translation>音符の分割</translation>
    </message>
    <message>
        <source>Merge notes</source>
        <translation>音符の結合</translation>
    </message>
    <message>
        <source>Delete notes</source>
        <translation>音符の削除</translation>
    </message>
    <message>
        <source>Change note length</source>
        <translation>音符の長さの変更</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>音符</translation>
    </message>
    <message>
        <source>Voice&apos;s pitch</source>
        <translation>声の音程</translation>
    </message>
    <message>
        <source>Off its note</source>
        <translation>音符から外れた声</translation>
    </message>
    <message>
        <source>Amplitude (V lane)</source>
        <translation>振幅 (V欄)</translation>
    </message>
    <message>
        <source>Volume V</source>
        <translation>音量 V</translation>
    </message>
    <message>
        <source>Timbre written (y lane)</source>
        <translation>音色の書き込み (y欄)</translation>
    </message>
</context>
<context>
    <name>SectionStrip</name>
    <message>
        <source>The recording: drag to choose the section to convert (5 minutes at the most)</source>
        <translation>録音: ドラッグして変換する区間を選びます (最長5分)</translation>
    </message>
</context>
<context>
    <name>SettingsPanel</name>
    <message>
        <source>FM (YM2413)</source>
        <translation>FM音源 (YM2413)</translation>
    </message>
    <message>
        <source>SCC (K051649)</source>
        <translation>SCC (K051649)</translation>
    </message>
    <message>
        <source>PSG (AY-3-8910)</source>
        <translation>PSG (AY-3-8910)</translation>
    </message>
    <message>
        <source> ticks</source>
        <translation> ティック</translation>
    </message>
    <message>
        <source>Fine pitch (detune)</source>
        <translation>細かい音程 (デチューン)</translation>
    </message>
    <message>
        <source>Notes (one per sung note)</source>
        <translation>音符 (歌った音ごとに1つ)</translation>
    </message>
    <message>
        <source>Frame by frame</source>
        <translation>フレームごと</translation>
    </message>
    <message>
        <source>Fitted to the voice</source>
        <translation>声に合わせる</translation>
    </message>
    <message>
        <source>Fixed</source>
        <translation>固定</translation>
    </message>
    <message>
        <source>Conversion</source>
        <translation>変換</translation>
    </message>
    <message>
        <source>&amp;Chip:</source>
        <translation>音源(&amp;C):</translation>
    </message>
    <message>
        <source>&amp;Mode:</source>
        <translation>方式(&amp;M):</translation>
    </message>
    <message>
        <source>&amp;Tempo:</source>
        <translation>テンポ(&amp;T):</translation>
    </message>
    <message>
        <source>V&amp;olume:</source>
        <translation>音量(&amp;O):</translation>
    </message>
    <message>
        <source>&amp;Start correction:</source>
        <translation>開始補正(&amp;S):</translation>
    </message>
    <message>
        <source>Analysis of the recording</source>
        <translation>録音の分析</translation>
    </message>
    <message>
        <source>Section:</source>
        <translation>区間:</translation>
    </message>
    <message>
        <source>&amp;Lowest pitch:</source>
        <translation>最低音(&amp;L):</translation>
    </message>
    <message>
        <source>Hi&amp;ghest pitch:</source>
        <translation>最高音(&amp;G):</translation>
    </message>
    <message>
        <source>T&amp;imbre:</source>
        <translation>音色(&amp;I):</translation>
    </message>
    <message>
        <source>Register &amp;word:</source>
        <translation>レジスタ値(&amp;W):</translation>
    </message>
    <message>
        <source>%1 s to the end</source>
        <translation>%1 秒から最後まで</translation>
    </message>
    <message>
        <source>%1 s to %2 s</source>
        <translation>%1 秒から %2 秒まで</translation>
    </message>
    <message>
        <source>Speech (SCC waveforms)</source>
        <translation>音声 (SCCの波形)</translation>
    </message>
    <message>
        <source>The voice&apos;s own waveform on the SCC every frame, with the PSG&apos;s noise for consonants; the text changes its waveform every frame, so it has no notes to edit</source>
        <translation>声そのものの波形をフレームごとにSCCで鳴らし、子音はPSGのノイズで鳴らします。波形がフレームごとに変わるため、編集できる音符はありません</translation>
    </message>
    <message>
        <source>A new one every frame</source>
        <translation>フレームごとに新しい波形</translation>
    </message>
    <message>
        <source>A new one every frame, two channels</source>
        <translation>フレームごとに新しい波形、2チャンネル</translation>
    </message>
    <message>
        <source>%1 waveforms</source>
        <translation>波形%1個</translation>
    </message>
    <message>
        <source>How many waveforms the speech text may hold: a new one every frame, or at most 32, 64 or 128 chosen over the whole recording for players that cannot load one every frame</source>
        <translation>音声のテキストが持てる波形の数: フレームごとに新しい波形か、フレームごとに波形を読み込めないプレーヤーのために録音全体から選んだ最大32・64・128個</translation>
    </message>
    <message>
        <source>Wave &amp;bank:</source>
        <translation>波形バンク(&amp;B):</translation>
    </message>
    <message>
        <source>Speech mode sounds on the SCC, with the PSG&apos;s noise for consonants</source>
        <translation>音声の方式はSCCで鳴り、子音はPSGのノイズで鳴ります</translation>
    </message>
</context>
<context>
    <name>StudioHelp</name>
    <message>
        <source>Voxtrope Studio Manual</source>
        <translation>Voxtrope Studio 説明書</translation>
    </message>
    <message>
        <source>About Voxtrope Studio</source>
        <translation>Voxtrope Studio について</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Voxtrope Studio %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Turns a sung recording into MML for the FM (YM2413), SCC and PSG sound chips, plays it beside the recording, and lets its notes be corrected.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Voxtrope Studio %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;歌の録音をFM音源 (YM2413)・SCC・PSG用のMMLにし、録音と聴き比べながら音符を直せます。&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>StudioMessages</name>
    <message>
        <source>Out of memory</source>
        <translation>メモリを確保できませんでした</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>ファイルが見つかりません</translation>
    </message>
    <message>
        <source>The file cannot be opened</source>
        <translation>ファイルをオープンできません</translation>
    </message>
    <message>
        <source>The file is too large</source>
        <translation>ファイルが大き過ぎます</translation>
    </message>
    <message>
        <source>The file could not be read</source>
        <translation>読込エラー</translation>
    </message>
    <message>
        <source>The file could not be created</source>
        <translation>ファイルを作成できませんでした</translation>
    </message>
    <message>
        <source>The file could not be written</source>
        <translation>ファイルを書き込めませんでした</translation>
    </message>
    <message>
        <source>The output would replace the file it is made from</source>
        <translation>出力ファイル名が入力と同じになります</translation>
    </message>
    <message>
        <source>Not a recording in a format that can be read</source>
        <translation>音声ファイルとして読めません</translation>
    </message>
    <message>
        <source>The recording is empty</source>
        <translation>録音が空です</translation>
    </message>
    <message>
        <source>The recording holds samples that are not numbers (NaN or infinite)</source>
        <translation>録音に数値でないサンプル (NaN または無限大) があります</translation>
    </message>
    <message>
        <source>The sample rate must be 8000-192000 Hz</source>
        <translation>サンプリング周波数は8000-192000 Hzまでに限ります</translation>
    </message>
    <message>
        <source>The section lies outside the recording</source>
        <translation>区間が録音の外にあります</translation>
    </message>
    <message>
        <source>The section is longer than 5 minutes (18000 frames): choose a shorter one on the strip</source>
        <translation>区間が18000フレーム (5分) を超えます。帯の上で5分以内の区間を選んで下さい</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>中止しました</translation>
    </message>
    <message>
        <source>en</source>
        <comment>the language of this catalogue, en or ja</comment>
        <translation>ja</translation>
    </message>
    <message>
        <source>Not a text in the converter&apos;s MML: %1</source>
        <translation>MMLとして読めません: %1</translation>
    </message>
    <message>
        <source>The song is too long (an hour at most)</source>
        <translation>曲が長過ぎます (1時間まで)</translation>
    </message>
    <message>
        <source>A VGM file holds one channel of each chip (%1 and %2 are both on one chip)</source>
        <translation>VGMファイルには音源ごとに1チャンネルしか入りません (%1 と %2 は同じ音源です)</translation>
    </message>
    <message>
        <source>The picture would be too large</source>
        <translation>画像が大き過ぎます</translation>
    </message>
    <message>
        <source>The picture could not be made</source>
        <translation>画像を作れませんでした</translation>
    </message>
    <message>
        <source>The tempo must be 75-320</source>
        <translation>テンポを75-320までに指定して下さい</translation>
    </message>
    <message>
        <source>The measured tempo is not valid</source>
        <translation>テンポ補整値を正しく指定して下さい</translation>
    </message>
    <message>
        <source>The volume must be 20-200 %</source>
        <translation>音量(%)を20-200までに指定して下さい</translation>
    </message>
    <message>
        <source>The start correction must be 0-191 (192 to a whole note)</source>
        <translation>補整値を0-191までに指定して下さい（全音符で192の計算です）</translation>
    </message>
    <message>
        <source>Not a frame file (.bin)</source>
        <translation>BINファイルを指定して下さい</translation>
    </message>
    <message>
        <source>There are no frames</source>
        <translation>データがありません</translation>
    </message>
    <message>
        <source>There are too many frames</source>
        <translation>データが大き過ぎます</translation>
    </message>
    <message>
        <source>The frame unit differs (1/%1 s)</source>
        <translation>発音単位が違います （1/%1秒）</translation>
    </message>
    <message>
        <source>%1 s  bar %2</source>
        <translation>%1秒  %2小節目</translation>
    </message>
    <message>
        <source>  rest</source>
        <translation>  休符</translation>
    </message>
    <message>
        <source>  note </source>
        <translation>  音符 </translation>
    </message>
    <message>
        <source>  voice %1 %2%3 cents (%4 Hz)</source>
        <translation>  声 %1 %2%3セント (%4 Hz)</translation>
    </message>
    <message>
        <source>  no voice</source>
        <translation>  声 なし</translation>
    </message>
    <message>
        <source>  amplitude %1%</source>
        <translation>  振幅 %1%</translation>
    </message>
    <message>
        <source>%1s</source>
        <comment>a label of the time axis: seconds</comment>
        <translation>%1秒</translation>
    </message>
    <message>
        <source>Nothing can be played: no audio output was found</source>
        <translation>音声の出力先が見つからないため再生できません</translation>
    </message>
    <message>
        <source>Nothing can be played: the audio output does not take %1 Hz 16-bit sound</source>
        <translation>音声の出力先が %1 Hz 16ビットの音を受け付けないため再生できません</translation>
    </message>
    <message>
        <source>Not a speech file (.speech)</source>
        <translation>音声ファイル (.speech) ではありません</translation>
    </message>
    <message>
        <source>A speech file (.speech) of a version this program does not read</source>
        <translation>この版では読めない音声ファイル (.speech) です</translation>
    </message>
    <message>
        <source>The speech file&apos;s (.speech) header is not right</source>
        <translation>音声ファイル (.speech) のヘッダーが正しくありません</translation>
    </message>
    <message>
        <source>A speech file (.speech) holds 1-18000 frames</source>
        <translation>音声ファイル (.speech) のフレーム数は1-18000までに限ります</translation>
    </message>
    <message>
        <source>The speech file&apos;s (.speech) length does not match its header</source>
        <translation>音声ファイル (.speech) の長さがヘッダーと合いません</translation>
    </message>
    <message>
        <source>The speech file (.speech) holds a pitch above 4000 Hz</source>
        <translation>音声ファイル (.speech) に4000 Hzを超える基本周波数があります</translation>
    </message>
    <message>
        <source>There is no speech file (.speech) beside the frame file: open the recording itself, or make one with voxtrope-analyse --speech</source>
        <translation>BINファイルの横に音声ファイル (.speech) がありません。録音そのものを開くか、voxtrope-analyse --speech で作って下さい</translation>
    </message>
    <message>
        <source>Speech file (.speech): %1</source>
        <translation>音声ファイル (.speech): %1</translation>
    </message>
    <message>
        <source>The speech file (.speech) holds another number of frames than the frame file</source>
        <translation>音声ファイル (.speech) とBINファイルのフレーム数が違います</translation>
    </message>
    <message>
        <source>it is not a Voxtrope project</source>
        <translation>Voxtrope のプロジェクトではありません</translation>
    </message>
    <message>
        <source>it was saved by a later Voxtrope, which this one cannot read</source>
        <translation>新しい Voxtrope で保存されたもので、この版では読めません</translation>
    </message>
    <message>
        <source>line %1 says &quot;%2&quot;, which this version does not know</source>
        <translation>%1 行目の「%2」はこの版の知らない行です</translation>
    </message>
    <message>
        <source>line %1 gives %2 a value it cannot take</source>
        <translation>%1 行目の %2 の値が読めないか範囲外です</translation>
    </message>
    <message>
        <source>line %1 gives %2 a second time</source>
        <translation>%1 行目で %2 が二度目に指定されています</translation>
    </message>
    <message>
        <source>it names no recording or frame file (a &quot;source&quot; line)</source>
        <translation>録音も BIN ファイルも指定されていません (「source」の行)</translation>
    </message>
    <message>
        <source>the note on line %1 starts before the one above it ends, or past five minutes</source>
        <translation>%1 行目の音符が前の音符の終わる前か 5 分より後に始まります</translation>
    </message>
    <message>
        <source>line %1 asks for channel %2, which its chip does not have</source>
        <translation>%1 行目のチャンネル %2 は、その音源にはありません</translation>
    </message>
    <message>
        <source>the take %2 (line %1) is placed on a channel of another chip</source>
        <translation>%1 行目のテイク %2 は、別の音源のチャンネルに置かれています</translation>
    </message>
    <message>
        <source>the speech take %2 (line %1) needs its SCC channels and then a PSG channel for its noise</source>
        <translation>%1 行目の音声テイク %2 には、SCC のチャンネルとノイズ用の PSG のチャンネルが必要です</translation>
    </message>
    <message>
        <source>line %1 places a second take on channel %2</source>
        <translation>%1 行目で、チャンネル %2 に二つ目のテイクが置かれています</translation>
    </message>
    <message>
        <source>the FM take %2 (line %1) needs the YM2413&apos;s one user instrument, which an FM take above holds with another timbre</source>
        <translation>%1 行目の FM テイク %2 には YM2413 のただ一つのユーザー音色が必要ですが、上の FM テイクが別の音色で使っています</translation>
    </message>
    <message>
        <source>the take %2 (line %1) plays on the SCC&apos;s channel 4 or 5, which share one waveform memory, beside a speech take</source>
        <translation>%1 行目のテイク %2 は、一つの波形メモリを共有する SCC のチャンネル 4 と 5 を音声テイクと分け合っています</translation>
    </message>
    <message>
        <source>%1 was not opened: %2</source>
        <translation>%1 を開けませんでした: %2</translation>
    </message>
    <message>
        <source>a channel past its chip&apos;s channels</source>
        <translation>チップにないチャンネル</translation>
    </message>
    <message>
        <source>the take %1 would play on a channel of another chip</source>
        <translation>テイク %1 が別のチップのチャンネルで鳴ることになります</translation>
    </message>
    <message>
        <source>the speech take %1 needs its SCC channels and then a PSG channel for its noise</source>
        <translation>音声テイク %1 には SCC のチャンネルと、ノイズ用の PSG のチャンネルが必要です</translation>
    </message>
    <message>
        <source>channel %1 plays another take already</source>
        <translation>チャンネル %1 では別のテイクがすでに鳴っています</translation>
    </message>
    <message>
        <source>the FM take %1 needs the YM2413&apos;s one user instrument, which another FM take holds with another timbre (give both one fixed timbre)</source>
        <translation>FM テイク %1 には YM2413 のただ一つのユーザー音色が必要ですが、別の FM テイクが違う音色で使っています (両方に同じ固定音色を指定してください)</translation>
    </message>
    <message>
        <source>the take %1 would play on the SCC&apos;s channel 4 or 5, which share one waveform memory, beside a speech take</source>
        <translation>テイク %1 は、波形メモリを共有する SCC のチャンネル 4 か 5 で、音声テイクと並んで鳴ることになります</translation>
    </message>
    <message>
        <source>The song was left as it was: %1</source>
        <translation>曲は変更しませんでした: %1</translation>
    </message>
    <message>
        <source>transposed so, a note would leave O0C-O8B</source>
        <translation>この移調では音が O0C-O8B の外に出ます</translation>
    </message>
    <message>
        <source>a speech take plays only at a song tempo that is a multiple of 75 (75, 150, 225 or 300): give a sung take such a tempo</source>
        <translation>音声テイクは曲のテンポが 75 の倍数 (75、150、225、300) の時だけ鳴ります。歌のテイクのテンポをそのどれかにしてください</translation>
    </message>
    <message>
        <source>The take %1 is not heard: %2</source>
        <translation>テイク %1 は鳴りません: %2</translation>
    </message>
    <message>
        <source>it is a song of several takes, where one take is read</source>
        <translation>1つのテイクを読むところで、複数のテイクからなる曲です</translation>
    </message>
    <message>
        <source>A VGM file&apos;s YM2413 has one user instrument (%1 and %2 play other timbres)</source>
        <translation>VGM ファイルの YM2413 のユーザー音色は1つです (%1 と %2 は別の音色です)</translation>
    </message>
</context>
<context>
    <name>StudioWindow</name>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>開く(&amp;O)…</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>最近使ったファイル(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Save &amp;As…</source>
        <translation>名前を付けて保存(&amp;A)…</translation>
    </message>
    <message>
        <source>&amp;Export</source>
        <translation>書き出し(&amp;E)</translation>
    </message>
    <message>
        <source>MML &amp;text…</source>
        <translation>MMLテキスト(&amp;T)…</translation>
    </message>
    <message>
        <source>&amp;WAV (the chip&apos;s sound)…</source>
        <translation>WAV (音源の音)(&amp;W)…</translation>
    </message>
    <message>
        <source>&amp;VGM (register writes)…</source>
        <translation>VGM (レジスタ書き込み)(&amp;V)…</translation>
    </message>
    <message>
        <source>&amp;MIDI file…</source>
        <translation>MIDIファイル(&amp;M)…</translation>
    </message>
    <message>
        <source>Piano roll as &amp;SVG…</source>
        <translation>ピアノロールをSVGで(&amp;S)…</translation>
    </message>
    <message>
        <source>Piano roll as &amp;PNG…</source>
        <translation>ピアノロールをPNGで(&amp;P)…</translation>
    </message>
    <message>
        <source>Converter &amp;Dialog…</source>
        <translation>変換ダイアログ(&amp;D)…</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>終了(&amp;Q)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>編集(&amp;E)</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>すべて選択(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Delete (to a Rest)</source>
        <translation>削除して休符に(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Split Note</source>
        <translation>音符を分割(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Merge Notes</source>
        <translation>音符を結合(&amp;M)</translation>
    </message>
    <message>
        <source>Transpose Up a Semitone</source>
        <translation>半音上げる</translation>
    </message>
    <message>
        <source>Transpose Down a Semitone</source>
        <translation>半音下げる</translation>
    </message>
    <message>
        <source>Transpose Up an Octave</source>
        <translation>1オクターブ上げる</translation>
    </message>
    <message>
        <source>Transpose Down an Octave</source>
        <translation>1オクターブ下げる</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>表示(&amp;V)</translation>
    </message>
    <message>
        <source>Zoom to &amp;Fit</source>
        <translation>全体を表示(&amp;F)</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>拡大(&amp;I)</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>縮小(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Taller Rows</source>
        <translation>行を高く(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Shorter Rows</source>
        <translation>行を低く(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <translation>再生(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Play / Stop</source>
        <translation>再生 / 停止(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Loop the Selection</source>
        <translation>選択範囲を繰り返す(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;A/B: Chip or Recording</source>
        <translation>A/B: 音源と録音を切り替え(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Manual</source>
        <translation>説明書(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;About Voxtrope Studio</source>
        <translation>Voxtrope Studio について(&amp;A)</translation>
    </message>
    <message>
        <source>About &amp;Qt</source>
        <translation>Qt について(&amp;Q)</translation>
    </message>
    <message>
        <source>Listening</source>
        <translation>試聴</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>再生</translation>
    </message>
    <message>
        <source>Chip</source>
        <translation>音源</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>録音</translation>
    </message>
    <message>
        <source>Both, mixed</source>
        <translation>両方を混ぜて</translation>
    </message>
    <message>
        <source>Recording left, chip right</source>
        <translation>左に録音、右に音源</translation>
    </message>
    <message>
        <source>The recording&apos;s level beside the chip</source>
        <translation>音源と一緒に聴くときの録音の音量</translation>
    </message>
    <message>
        <source> Hear: </source>
        <translation> 聴く音: </translation>
    </message>
    <message>
        <source>  Recording level: </source>
        <translation>  録音の音量: </translation>
    </message>
    <message>
        <source>The settings changed: the notes were converted again, and earlier edits are gone</source>
        <translation>設定が変わったため変換し直しました。それまでの編集は失われました</translation>
    </message>
    <message>
        <source>Analysing %p%</source>
        <translation>分析しています %p%</translation>
    </message>
    <message>
        <source>Converting %p%</source>
        <translation>変換しています %p%</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>キャンセルしました</translation>
    </message>
    <message>
        <source>Rendering %p%</source>
        <translation>音声を作っています %p%</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>%1 を保存しました</translation>
    </message>
    <message>
        <source>Exported %1</source>
        <translation>%1 を書き出しました</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>Save the text</source>
        <translation>テキストの保存</translation>
    </message>
    <message>
        <source>MML texts (*.txt)</source>
        <translation>MMLテキスト (*.txt)</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>書き出し</translation>
    </message>
    <message>
        <source>%1 files (*%2)</source>
        <translation>%1 ファイル (*%2)</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Play or stop (Space)</source>
        <translation>再生 / 停止 (スペース)</translation>
    </message>
    <message>
        <source>Voxtrope Studio</source>
        <translation>Voxtrope Studio</translation>
    </message>
    <message>
        <source>The notes were edited. Save the text first?</source>
        <translation>音符が編集されています。先にテキストを保存しますか?</translation>
    </message>
    <message>
        <source>The converter dialog (voxtrope) could not be started</source>
        <translation>変換ダイアログ (voxtrope) を起動できませんでした</translation>
    </message>
    <message>
        <source>Converting again with this setting replaces the notes: your edits will be lost.</source>
        <translation>この設定で変換し直すと音符が置き換わり、編集は失われます。</translation>
    </message>
    <message>
        <source>Keeping the edits puts the setting back as it was.</source>
        <translation>編集を残すと、設定は元に戻ります。</translation>
    </message>
    <message>
        <source>Convert &amp;Again</source>
        <translation>変換し直す(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Keep the Edits</source>
        <translation>編集を残す(&amp;K)</translation>
    </message>
    <message>
        <source>The edits were kept: the text was written again with the new settings</source>
        <translation>編集を残したまま、新しい設定でテキストを書き直しました</translation>
    </message>
    <message>
        <source>Speech mode: the text changes the SCC&apos;s waveform every frame, so it has no notes to edit</source>
        <translation>音声の方式: テキストはフレームごとにSCCの波形を変えるため、編集できる音符はありません</translation>
    </message>
    <message>
        <source>Saved %1, but not %2: %3</source>
        <translation>%1 を保存しましたが、%2 は保存できませんでした: %3</translation>
    </message>
    <message>
        <source>The speech text changes its waveform every frame: it has no notes for a MIDI file</source>
        <translation>音声のテキストはフレームごとに波形を変えるため、MIDIファイルにする音符がありません</translation>
    </message>
    <message>
        <source>Only the first %1 minutes of the recording are shown and heard</source>
        <translation>録音は最初の%1分だけを表示・再生します</translation>
    </message>
    <message>
        <source>%1 (it lasts %2:%3); voxtrope-analyse --from reaches the rest</source>
        <translation>%1 (録音の長さは %2:%3)。残りの部分は voxtrope-analyse --from で分析できます</translation>
    </message>
    <message>
        <source>%1; voxtrope-analyse --from reaches the rest</source>
        <translation>%1。残りの部分は voxtrope-analyse --from で分析できます</translation>
    </message>
    <message>
        <source>%1 beside it holds a text saved earlier, with other notes than this conversion.</source>
        <translation>横にある %1 には、以前に保存した、この変換とは違う音符のテキストがあります。</translation>
    </message>
    <message>
        <source>Open the saved text to go on with its edits, or keep the new conversion (Save keeps it as a project; the saved text stays as it is).</source>
        <translation>保存したテキストを開いて編集を続けるか、新しい変換を使います (保存すると新しい変換はプロジェクトになり、保存したテキストはそのまま残ります)。</translation>
    </message>
    <message>
        <source>&amp;Open the Saved Text</source>
        <translation>保存したテキストを開く(&amp;O)</translation>
    </message>
    <message>
        <source>Keep the &amp;New Conversion</source>
        <translation>新しい変換を使う(&amp;N)</translation>
    </message>
    <message>
        <source>Save as &amp;Project…</source>
        <translation>プロジェクトとして保存(&amp;P)…</translation>
    </message>
    <message>
        <source>%1 is missing: the project %2 is made from it.</source>
        <translation>%1 が見つかりません: プロジェクト %2 はこのファイルから作られています。</translation>
    </message>
    <message>
        <source>Find it to open the project with its edits; the project file stays as it is.</source>
        <translation>場所を指定すると編集ごとプロジェクトを開きます。プロジェクトファイルはそのまま残ります。</translation>
    </message>
    <message>
        <source>&amp;Find It…</source>
        <translation>場所を指定(&amp;F)…</translation>
    </message>
    <message>
        <source>Find %1</source>
        <translation>%1 を探す</translation>
    </message>
    <message>
        <source>%1 was not opened: %2 is missing</source>
        <translation>%1 を開けませんでした: %2 が見つかりません</translation>
    </message>
    <message>
        <source>A project is made from a recording or a frame file: open one (or a text beside one) first</source>
        <translation>プロジェクトは録音か BIN ファイルから作ります: 先にそれ (またはその横のテキスト) を開いて下さい</translation>
    </message>
    <message>
        <source>Save the project</source>
        <translation>プロジェクトの保存</translation>
    </message>
    <message>
        <source>Voxtrope projects (*%1)</source>
        <translation>Voxtrope プロジェクト (*%1)</translation>
    </message>
    <message>
        <source>Recordings, frame files, texts and projects (%1 *.bin *.txt *.vxproj);;Recordings (%1);;Frame files (*.bin);;MML texts (*.txt);;Voxtrope projects (*.vxproj);;All files (*)</source>
        <translation>録音・BINファイル・テキスト・プロジェクト (%1 *.bin *.txt *.vxproj);;録音 (%1);;BINファイル (*.bin);;MMLテキスト (*.txt);;Voxtrope プロジェクト (*.vxproj);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>The notes were edited. Save them as a project first?</source>
        <translation>音符が編集されています。先にプロジェクトとして保存しますか?</translation>
    </message>
    <message>
        <source>The notes were edited. Save the project first?</source>
        <translation>音符が編集されています。先にプロジェクトを保存しますか?</translation>
    </message>
    <message>
        <source>The project&apos;s recording was found elsewhere. Save the project first?</source>
        <translation>プロジェクトの録音は別の場所で見つかりました。先にプロジェクトを保存しますか?</translation>
    </message>
    <message>
        <source>Place the take</source>
        <translation>テイクの配置</translation>
    </message>
    <message>
        <source>Rename the take</source>
        <translation>テイク名の変更</translation>
    </message>
    <message>
        <source>Add a take</source>
        <translation>テイクを追加</translation>
    </message>
    <message>
        <source>No channel of its chip is free for a copy of %1</source>
        <translation>%1 の複製に使えるチャンネルがチップに残っていません</translation>
    </message>
    <message>
        <source>Duplicate the take</source>
        <translation>テイクの複製</translation>
    </message>
    <message>
        <source>Move the take</source>
        <translation>テイクの移動</translation>
    </message>
    <message>
        <source>The song was changed. Save it first?</source>
        <translation>曲が変更されています。先に保存しますか?</translation>
    </message>
    <message>
        <source>Remove the take</source>
        <translation>テイクの削除</translation>
    </message>
    <message>
        <source>A song is made from recordings and frame files: open one first</source>
        <translation>曲は録音かフレームファイルから作ります。先にどちらかを開いてください</translation>
    </message>
    <message>
        <source>No channel of its chip is free for %1</source>
        <translation>%1 に使えるチャンネルがチップに残っていません</translation>
    </message>
    <message>
        <source>Add the take</source>
        <translation>テイクの追加</translation>
    </message>
    <message>
        <source>%1 (muted)</source>
        <translation>%1 (ミュート)</translation>
    </message>
    <message>
        <source>Edit the take %1</source>
        <translation>テイク %1 の編集</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message numerus="yes">
        <source>Exported %n stem(s) beside %1</source>
        <translation>
            <numerusform>%1 の横にステムを %n 本書き出しました</numerusform>
        </translation>
    </message>
    <message>
        <source>Export the stems: their common name</source>
        <translation>ステムの書き出し: 共通の名前</translation>
    </message>
    <message>
        <source>WAV files (*.wav)</source>
        <translation>WAV ファイル (*.wav)</translation>
    </message>
    <message>
        <source>Move the take in time</source>
        <translation>テイクを時間方向に移動</translation>
    </message>
    <message>
        <source>Add &amp;Take to the Song…</source>
        <translation>曲にテイクを追加(&amp;T)…</translation>
    </message>
    <message>
        <source>Recordings, frame files and texts (%1 *.bin *.txt);;All files (*)</source>
        <translation>録音・フレームファイル・テキスト (%1 *.bin *.txt);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>WAV st&amp;ems (one a take)…</source>
        <translation>テイクごとの WAV ステム(&amp;E)…</translation>
    </message>
</context>
<context>
    <name>TakesPanel</name>
    <message>
        <source>Take</source>
        <translation>テイク</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>チャンネル</translation>
    </message>
    <message>
        <source>Transpose</source>
        <translation>移調</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>開始位置</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>M</source>
        <comment>mute</comment>
        <translation>M</translation>
    </message>
    <message>
        <source>S</source>
        <comment>solo</comment>
        <translation>S</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>ミュート</translation>
    </message>
    <message>
        <source>Solo: where any take is soloed, only soloed takes play</source>
        <translation>ソロ: ソロのテイクがあれば、ソロのテイクだけが鳴ります</translation>
    </message>
    <message>
        <source>Add Take…</source>
        <translation>テイクを追加…</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>複製</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Move the take up</source>
        <translation>テイクを上へ</translation>
    </message>
    <message>
        <source>Move the take down</source>
        <translation>テイクを下へ</translation>
    </message>
    <message>
        <source>The chip&apos;s channel the take plays on</source>
        <translation>テイクが鳴るチップのチャンネル</translation>
    </message>
    <message>
        <source>Semitones</source>
        <translation>半音</translation>
    </message>
    <message>
        <source> s</source>
        <translation> 秒</translation>
    </message>
    <message>
        <source>Silence before the take, in seconds (a frame is 1/60 s)</source>
        <translation>テイクの前の無音 (秒、1 フレームは 1/60 秒)</translation>
    </message>
    <message>
        <source>Percent of every volume the take writes</source>
        <translation>テイクが書く音量すべてに掛ける割合 (%)</translation>
    </message>
</context>
<context>
    <name>UndoActions</name>
    <message>
        <source>&amp;Undo</source>
        <translation>元に戻す(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <comment>the edit taken back</comment>
        <translation>%1を元に戻す(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>やり直し(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Redo %1</source>
        <comment>the edit done again</comment>
        <translation>%1をやり直す(&amp;R)</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Opens the Voxtrope Studio window: a recording made into MML for the FM (YM2413), SCC or PSG sound chip, heard beside the recording, its notes corrected and exported.</source>
        <translation>Voxtrope Studio のウィンドウを開きます: 録音をFM音源 (YM2413)・SCC・PSG用のMMLにし、録音と聴き比べ、音符を直して書き出します。</translation>
    </message>
    <message>
        <source>a recording, a frame file (.bin), a text (.txt) or a project (.vxproj) to open</source>
        <translation>開く録音、BINファイル (.bin)、テキスト (.txt) またはプロジェクト (.vxproj)</translation>
    </message>
</context>
</TS>
