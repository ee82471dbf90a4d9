<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>NoteRollView</name>
    <message>
        <source>Transpose by an octave</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transpose by a semitone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Split note</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Merge notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change note length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voice&apos;s pitch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off its note</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Amplitude (V lane)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timbre written (y lane)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SectionStrip</name>
    <message>
        <source>The recording: drag to choose the section to convert (5 minutes at the most)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsPanel</name>
    <message>
        <source>FM (YM2413)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SCC (K051649)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PSG (AY-3-8910)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> ticks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fine pitch (detune)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notes (one per sung note)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frame by frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fitted to the voice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fixed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conversion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Chip:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Mode:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Tempo:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>V&amp;olume:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Start correction:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analysis of the recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Section:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Lowest pitch:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hi&amp;ghest pitch:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>T&amp;imbre:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Register &amp;word:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 s to the end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 s to %2 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speech (SCC waveforms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The voice&apos;s own waveform on the SCC every frame, with the PSG&apos;s noise for consonants; the text changes its waveform every frame, so it has no notes to edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A new one every frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A new one every frame, two channels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 waveforms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How many waveforms the speech text may hold: a new one every frame, or at most 32, 64 or 128 chosen over the whole recording for players that cannot load one every frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wave &amp;bank:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speech mode sounds on the SCC, with the PSG&apos;s noise for consonants</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StudioHelp</name>
    <message>
        <source>Voxtrope Studio Manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Voxtrope Studio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Voxtrope Studio %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Turns a sung recording into MML for the FM (YM2413), SCC and PSG sound chips, plays it beside the recording, and lets its notes be corrected.&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StudioMessages</name>
    <message>
        <source>Out of memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file cannot be opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is too large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file could not be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file could not be created</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file could not be written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The output would replace the file it is made from</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a recording in a format that can be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The recording is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The recording holds samples that are not numbers (NaN or infinite)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sample rate must be 8000-192000 Hz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The section lies outside the recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The section is longer than 5 minutes (18000 frames): choose a shorter one on the strip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>en</source>
        <comment>the language of this catalogue, en or ja</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a text in the converter&apos;s MML: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The song is too long (an hour at most)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A VGM file holds one channel of each chip (%1 and %2 are both on one chip)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture would be too large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture could not be made</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The tempo must be 75-320</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The measured tempo is not valid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The volume must be 20-200 %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The start correction must be 0-191 (192 to a whole note)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a frame file (.bin)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are no frames</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are too many frames</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The frame unit differs (1/%1 s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 s  bar %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  rest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  note </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  voice %1 %2%3 cents (%4 Hz)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  no voice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  amplitude %1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1s</source>
        <comment>a label of the time axis: seconds</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing can be played: no audio output was found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing can be played: the audio output does not take %1 Hz 16-bit sound</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not a speech file (.speech)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A speech file (.speech) of a version this program does not read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The speech file&apos;s (.speech) header is not right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A speech file (.speech) holds 1-18000 frames</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The speech file&apos;s (.speech) length does not match its header</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The speech file (.speech) holds a pitch above 4000 Hz</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no speech file (.speech) beside the frame file: open the recording itself, or make one with voxtrope-analyse --speech</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speech file (.speech): %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The speech file (.speech) holds another number of frames than the frame file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a Voxtrope project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it was saved by a later Voxtrope, which this one cannot read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1 says &quot;%2&quot;, which this version does not know</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1 gives %2 a value it cannot take</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1 gives %2 a second time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it names no recording or frame file (a &quot;source&quot; line)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the note on line %1 starts before the one above it ends, or past five minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1 asks for channel %2, which its chip does not have</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the take %2 (line %1) is placed on a channel of another chip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the speech take %2 (line %1) needs its SCC channels and then a PSG channel for its noise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1 places a second take on channel %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the FM take %2 (line %1) needs the YM2413&apos;s one user instrument, which an FM take above holds with another timbre</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the take %2 (line %1) plays on the SCC&apos;s channel 4 or 5, which share one waveform memory, beside a speech take</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was not opened: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a channel past its chip&apos;s channels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the take %1 would play on a channel of another chip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the speech take %1 needs its SCC channels and then a PSG channel for its noise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>channel %1 plays another take already</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the FM take %1 needs the YM2413&apos;s one user instrument, which another FM take holds with another timbre (give both one fixed timbre)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the take %1 would play on the SCC&apos;s channel 4 or 5, which share one waveform memory, beside a speech take</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The song was left as it was: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>transposed so, a note would leave O0C-O8B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a speech take plays only at a song tempo that is a multiple of 75 (75, 150, 225 or 300): give a sung take such a tempo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The take %1 is not heard: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a song of several takes, where one take is read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A VGM file&apos;s YM2413 has one user instrument (%1 and %2 play other timbres)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StudioWindow</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save &amp;As…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MML &amp;text…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;WAV (the chip&apos;s sound)…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;VGM (register writes)…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;MIDI file…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Piano roll as &amp;SVG…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Piano roll as &amp;PNG…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Converter &amp;Dialog…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete (to a Rest)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Split Note</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Merge Notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transpose Up a Semitone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transpose Down a Semitone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transpose Up an Octave</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transpose Down an Octave</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom to &amp;Fit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Taller Rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Shorter Rows</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Play / Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Loop the Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;A/B: Chip or Recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About Voxtrope Studio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About &amp;Qt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Listening</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Both, mixed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recording left, chip right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The recording&apos;s level beside the chip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Hear: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  Recording level: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings changed: the notes were converted again, and earlier edits are gone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analysing %p%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Converting %p%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rendering %p%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exported %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MML texts (*.txt)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 files (*%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play or stop (Space)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voxtrope Studio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The notes were edited. Save the text first?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The converter dialog (voxtrope) could not be started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Converting again with this setting replaces the notes: your edits will be lost.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keeping the edits puts the setting back as it was.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert &amp;Again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Keep the Edits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The edits were kept: the text was written again with the new settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speech mode: the text changes the SCC&apos;s waveform every frame, so it has no notes to edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved %1, but not %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The speech text changes its waveform every frame: it has no notes for a MIDI file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only the first %1 minutes of the recording are shown and heard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (it lasts %2:%3); voxtrope-analyse --from reaches the rest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1; voxtrope-analyse --from reaches the rest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 beside it holds a text saved earlier, with other notes than this conversion.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open the saved text to go on with its edits, or keep the new conversion (Save keeps it as a project; the saved text stays as it is).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Open the Saved Text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep the &amp;New Conversion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as &amp;Project…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is missing: the project %2 is made from it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find it to open the project with its edits; the project file stays as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Find It…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was not opened: %2 is missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A project is made from a recording or a frame file: open one (or a text beside one) first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voxtrope projects (*%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recordings, frame files, texts and projects (%1 *.bin *.txt *.vxproj);;Recordings (%1);;Frame files (*.bin);;MML texts (*.txt);;Voxtrope projects (*.vxproj);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The notes were edited. Save them as a project first?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The notes were edited. Save the project first?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The project&apos;s recording was found elsewhere. Save the project first?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Place the take</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename the take</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a take</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No channel of its chip is free for a copy of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duplicate the take</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move the take</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The song was changed. Save it first?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove the take</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A song is made from recordings and frame files: open one first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No channel of its chip is free for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add the take</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (muted)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit the take %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Exported %n stem(s) beside %1</source>
        <translation>
            <numerusform>Exported %n stem beside %1</numerusform>
            <numerusform>Exported %n stems beside %1</numerusform>
        </translation>
    </message>
    <message>
        <source>Export the stems: their common name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WAV files (*.wav)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move the take in time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add &amp;Take to the Song…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recordings, frame files and texts (%1 *.bin *.txt);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WAV st&amp;ems (one a take)…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TakesPanel</name>
    <message>
        <source>Take</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transpose</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Offset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M</source>
        <comment>mute</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S</source>
        <comment>solo</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Solo: where any take is soloed, only soloed takes play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Take…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move the take up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move the take down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The chip&apos;s channel the take plays on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Semitones</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Silence before the take, in seconds (a frame is 1/60 s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Percent of every volume the take writes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UndoActions</name>
    <message>
        <source>&amp;Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <comment>the edit taken back</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Redo %1</source>
        <comment>the edit done again</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Opens the Voxtrope Studio window: a recording made into MML for the FM (YM2413), SCC or PSG sound chip, heard beside the recording, its notes corrected and exported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a recording, a frame file (.bin), a text (.txt) or a project (.vxproj) to open</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
