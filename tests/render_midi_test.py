#!/usr/bin/python3
"""voxtrope-render --midi end to end, the file read by mido (Debian's python3-mido), a reader that
shares nothing with ours: the file's type and tracks, the tempo, every note and pitch bend at the
seconds the player sounds it, and the song's length against the WAV rendered beside it.

The expected times follow the player's rule on their own: an event at MML tick p sounds from player
tick floor(p * 75 / tempo), 1/60 s each, to the next event's; an event that lands on the next one's
tick is never heard; the last note lasts to the channel's total rounded up. Expected bends come
from the chips' formulas (YM2413 F-number, AY-3-8910 and SCC periods) worked out here again.

Usage: render_midi_test.py VOXTROPE_RENDER
"""
import math
import os
import subprocess
import sys
import tempfile
import unittest
import wave

import mido

RENDER = None

MSX_CLOCK = 3579545.0
PERIOD_BASE = MSX_CLOCK / 32  # the PSG's f * TP and the SCC's f * (P + 1)
OPLL_RATE = MSX_CLOCK / 72


def player_tick(p, tempo):
    return p * 75 // tempo


def key_of(frequency):
    return 69 + 12 * math.log2(frequency / 440)


def fm_frequency(note, detune):
    f = 440 * 2 ** ((note - 57 + detune / 256) / 12)
    for block in range(8):
        fnumber = round(f * 2 ** (19 - block) / OPLL_RATE)
        if fnumber <= 511:
            return fnumber * 2 ** block * OPLL_RATE / 2 ** 19
    raise ValueError(f)


def psg_frequency(detune):
    return PERIOD_BASE / round(254.229 + detune / 8)


def scc_frequency(detune):
    return PERIOD_BASE / (round(254.229 + detune / 8) + 1)


def bend(pitch, key):
    return round((pitch - key) * 8192 / 12)


# Three channels at tempo 77 (a beat is 46.75 player ticks; 60,000,000 / 77 µs is no whole
# number). PSG: fine pitch held by a tie, a rest, a plain note; SCC: a note never heard (D, on E's
# tick), notes and a rest; FM: fine pitch, a tie to another note (a bend), a new note of the key.
TEXT = (
    "1 L%2\r\n4 @00L%2\r\n9 @15Q0L%2\r\n\r\n"
    "1 T77V15@\\-325O4A%12&@\\-332A%12R%6V11O4C%18\r\n"
    "4 V7O4D%1E%2F%5R%4G%36\r\n"
    "9 y0,33y2,9y3,5V12@\\64O4A%24&B%12A%12\r\n"
    "  ;TOTAL R%48\r\n  ;TOTAL R%48\r\n  ;TOTAL R%48\r\n"
)
TEMPO = 77
END = 48


def expected_channels():
    """Per MIDI channel, the (MML tick, what) the player sounds, what being ('on', key, velocity),
    ('off', key) or ('bend', value off the centre)."""
    psg_key = round(key_of(psg_frequency(-325)))
    fm_pitch = key_of(fm_frequency(57, 64))
    return {
        0: [(0, ('bend', bend(key_of(psg_frequency(-325)), psg_key))), (0, ('on', psg_key, 127)),
            (12, ('bend', bend(key_of(psg_frequency(-332)), psg_key))), (24, ('off', psg_key)),
            (30, ('bend', 0)), (30, ('on', 60, 64)), (END, ('off', 60))],
        # D at tick 0 and E at tick 1 both land on player tick 0: D is never heard.
        1: [(1, ('on', 64, 32)), (3, ('off', 64)), (3, ('on', 65, 32)), (8, ('off', 65)),
            (12, ('on', 67, 32)), (END, ('off', 67))],
        2: [(0, ('bend', bend(fm_pitch, 69))), (0, ('on', 69, 76)), (24, ('bend', bend(71, 69))),
            (36, ('off', 69)), (36, ('bend', 0)), (36, ('on', 69, 76)), (END, ('off', 69))],
    }


def seconds(p, tempo):
    ticks = player_tick(p, tempo) if p < END else -(-p * 75 // tempo)  # the end rounds up
    return ticks / 60


def heard(events):
    """The MIDI messages, as (seconds, what) per channel, read by mido across all tracks."""
    out = {}
    now = 0.0
    for message in events:
        now += message.time
        if message.type == 'note_on' and message.velocity > 0:
            what = ('on', message.note, message.velocity)
        elif message.type in ('note_on', 'note_off'):
            what = ('off', message.note)
        elif message.type == 'pitchwheel':
            what = ('bend', message.pitch)
        else:
            continue
        out.setdefault(message.channel, []).append((now, what))
    return out


class RenderMidi(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def render(self, name, text, *words):
        with open(os.path.join(self.folder.name, name), 'w', newline='') as f:
            f.write(text)
        run = subprocess.run([RENDER, *words, '--midi', name], cwd=self.folder.name, capture_output=True,
                             text=True, stdin=subprocess.DEVNULL)
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, name + ': 終了しました\n', ''))
        return os.path.join(self.folder.name, name[:-4])

    def assertSounds(self, got, want):
        """The same messages in order, each within 10 µs of its time (the tempo's µs are rounded)."""
        self.assertEqual([what for _, what in got], [what for _, what in want])
        for (t, what), (expected, _) in zip(got, want):
            self.assertAlmostEqual(t, expected, delta=1e-5, msg=what)

    def test_notes_and_bends_sound_at_the_players_seconds(self):
        # The text's own tempo wins over --tempo.
        stem = self.render('song.txt', TEXT, '--tempo', '200')
        midi = mido.MidiFile(stem + '.mid')
        self.assertEqual(midi.type, 1)
        self.assertEqual(len(midi.tracks), 4)  # the tempo's, then PSG, SCC, FM
        tempos = [m.tempo for m in midi.tracks[0] if m.type == 'set_tempo']
        self.assertEqual(tempos, [round(60_000_000 / TEMPO)])
        names = [[m.name for m in track if m.type == 'track_name'] for track in midi.tracks[1:]]
        self.assertEqual(names, [['1 PSG'], ['4 SCC'], ['9 FM']])
        # Each track that bends sets the range first: RPN 0 (controllers 101 and 100), 12 semitones
        # and 0 cents (6 and 38), then no RPN selected. The SCC's plain notes set nothing.
        rpn = [(101, 0), (100, 0), (6, 12), (38, 0), (101, 127), (100, 127)]
        for track, sets in zip(midi.tracks[1:], [True, False, True]):
            first_note = next(i for i, m in enumerate(track) if m.type in ('pitchwheel', 'note_on'))
            controls = [(m.control, m.value) for m in track if m.type == 'control_change']
            before = [(m.control, m.value) for m in track[:first_note] if m.type == 'control_change']
            self.assertEqual((controls, before), (rpn, rpn) if sets else ([], []))

        got = heard(midi)
        self.assertEqual(sorted(got), [0, 1, 2])
        for channel, events in expected_channels().items():
            self.assertSounds(got[channel], [(seconds(p, TEMPO), what) for p, what in events])

        # The file lasts as long as the WAV rendered beside it.
        with wave.open(stem + '.render.wav') as wav:
            self.assertAlmostEqual(midi.length, wav.getnframes() / wav.getframerate(), delta=1e-4)

    def test_a_text_without_a_tempo_plays_at_the_one_given(self):
        stem = self.render('plain.txt', '9 @15Q0L%2\r\n\r\n9 V15O4A%7\r\n  ;TOTAL R%7\r\n', '--tempo', '100')
        midi = mido.MidiFile(stem + '.mid')
        self.assertEqual([m.tempo for m in midi.tracks[0] if m.type == 'set_tempo'], [600_000])
        # 7 MML ticks at 100: 5.25 player ticks, rounded up to 6.
        got = heard(midi)
        self.assertEqual(sorted(got), [0])
        self.assertSounds(got[0], [(0, ('on', 69, 127)), (6 / 60, ('off', 69))])
        self.assertFalse(any(m.type == 'pitchwheel' or m.type == 'control_change' for m in midi.tracks[1]))

    def test_a_songs_file_has_a_track_a_take(self):
        # Three takes made from texts (a text is a take as it is), on the FM, the PSG and the SCC,
        # and a fourth muted: a track a take that sounds, named, its instrument said, on a MIDI
        # channel of its own; its stems added are the mix, but for each one's rounding to 16 bits.
        takes = [('lead', 'fm', 'fm 1', '9 @15Q0L%2', '9 V12O4A%24B%24C%48'),
                 ('bass line', 'psg', 'psg 1', '1 L%2', '1 V12O2A%48R%24O2E%24'),
                 ('harmony', 'scc', 'scc 1', '4 @00L%2', '4 V6O5C+%12D%12E%72'),
                 ('muted', 'psg', 'psg 2', '1 L%2', '1 V12O3A%96')]
        project = ['voxtrope-project 2']
        for name, chip, channel, header, body in takes:
            with open(os.path.join(self.folder.name, name + '.txt'), 'w', newline='') as f:
                f.write(f'{header}\r\n\r\n{body}\r\n  ;TOTAL R%96\r\n')
            project += [f'take {name}', f'source {name}.txt', f'chip {chip}', f'channel {channel}']
            if name == 'muted':
                project.append('mute yes')
        with open(os.path.join(self.folder.name, 'song.vxproj'), 'w') as f:
            f.write('\n'.join(project) + '\n')
        run = subprocess.run([RENDER, '--midi', '--stems', 'song.vxproj'], cwd=self.folder.name, capture_output=True,
                             text=True, stdin=subprocess.DEVNULL)
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, 'song.vxproj: 終了しました\n', ''))
        midi = mido.MidiFile(os.path.join(self.folder.name, 'song.mid'))
        self.assertEqual((midi.type, len(midi.tracks)), (1, 4))
        got = [([m.name for m in t if m.type == 'track_name'], [m.name for m in t if m.type == 'instrument_name'],
                [m.program for m in t if m.type == 'program_change'],
                sum(1 for m in t if m.type == 'note_on' and m.velocity > 0),
                {m.channel for m in t if hasattr(m, 'channel')}) for t in midi.tracks[1:]]
        self.assertEqual(got, [(['lead'], ['FM (YM2413) user voice, as its text sets it'], [54], 3, {0}),
                               (['bass line'], ['PSG (AY-3-8910) square wave'], [80], 2, {1}),
                               (['harmony'], ['SCC (K051649) sine wave'], [79], 3, {2})])

        def samples(name):
            with wave.open(os.path.join(self.folder.name, name)) as wav:
                frames = wav.readframes(wav.getnframes())
            return [int.from_bytes(frames[i:i + 2], 'little', signed=True) for i in range(0, len(frames), 2)]
        mix = samples('song.render.wav')
        stems = [samples(f'song.{name}.wav') for name in ('lead', 'bass line', 'harmony')]
        self.assertFalse(os.path.exists(os.path.join(self.folder.name, 'song.muted.wav')))
        self.assertTrue(all(len(stem) == len(mix) for stem in stems))
        self.assertTrue(all(max(stem) > 1000 for stem in stems))
        self.assertLessEqual(max(abs(sum(parts) - m) for m, *parts in zip(mix, *stems)), 2)


if __name__ == '__main__':
    RENDER = os.path.abspath(sys.argv.pop(1))
    unittest.main()
