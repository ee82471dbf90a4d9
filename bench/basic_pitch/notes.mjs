// Spotify's basic-pitch as a note transcriber for bench/real_material_bench: reads mono float32
// little-endian samples at 22050 Hz (the rate its model takes) from the file named first, and
// prints one note a line, "onset offset midi-key" in seconds, with the package's default
// thresholds (outputToNotesPoly: onset 0.5, frame 0.3, notes of at least 5 frames, inferred onsets,
// the melodia trick). The bundled model is loaded from the package's folder and run on TensorFlow.js'
// WebAssembly backend (--cpu: the plain JavaScript one, several times slower): neither tfjs-node
// nor a network is needed.
//
//   npm install          (in this folder, once; node_modules is not kept in the repository)
//   node notes.mjs [--cpu] IN.f32
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';

const require = createRequire(import.meta.url);
const tf = require('@tensorflow/tfjs');
const { BasicPitch, outputToNotesPoly, noteFramesToTime } = require('@spotify/basic-pitch');

async function main() {
  const args = process.argv.slice(2);
  const cpu = args[0] === '--cpu';
  if (cpu) args.shift();
  if (!cpu) {
    const wasm = require('@tensorflow/tfjs-backend-wasm');
    wasm.setWasmPaths(join(dirname(require.resolve('@tensorflow/tfjs-backend-wasm/package.json')), 'dist') + '/');
  }
  if (!(await tf.setBackend(cpu ? 'cpu' : 'wasm'))) throw new Error('no TensorFlow.js backend');
  if (!cpu) {
    // tf.signal.frame pads with tf.fill and no dtype, which the WebAssembly backend's Fill
    // refuses (the JavaScript one takes float32): the same kernel, given the default.
    const fill = tf.getKernel('Fill', 'wasm');
    tf.unregisterKernel('Fill', 'wasm');
    tf.registerKernel({
      ...fill,
      kernelFunc: ({ attrs, backend }) =>
        fill.kernelFunc({ attrs: { ...attrs, dtype: attrs.dtype ?? 'float32' }, backend }),
    });
  }
  const modelFolder = join(dirname(require.resolve('@spotify/basic-pitch/package.json')), 'model');
  const json = JSON.parse(readFileSync(join(modelFolder, 'model.json'), 'utf8'));
  const weights = readFileSync(join(modelFolder, json.weightsManifest[0].paths[0]));
  const model = tf.loadGraphModel(
    tf.io.fromMemory({
      modelTopology: json.modelTopology,
      weightSpecs: json.weightsManifest[0].weights,
      weightData: weights.buffer.slice(weights.byteOffset, weights.byteOffset + weights.byteLength),
      format: json.format,
      generatedBy: json.generatedBy,
      convertedBy: json.convertedBy,
    }),
  );
  const bytes = readFileSync(args[0]);
  const samples = new Float32Array(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength));
  const frames = [], onsets = [], contours = [];
  await new BasicPitch(model).evaluateModel(
    samples,
    (f, o, c) => {
      frames.push(...f);
      onsets.push(...o);
      contours.push(...c);
    },
    () => {},
  );
  const notes = noteFramesToTime(outputToNotesPoly(frames, onsets));
  notes.sort((a, b) => a.startTimeSeconds - b.startTimeSeconds || a.pitchMidi - b.pitchMidi);
  const lines = notes.map(
    (n) => `${n.startTimeSeconds.toFixed(4)} ${(n.startTimeSeconds + n.durationSeconds).toFixed(4)} ${n.pitchMidi}`,
  );
  process.stdout.write(lines.join('\n') + (lines.length ? '\n' : ''));
}

main().catch((error) => {
  process.stderr.write(`${error.stack || error}\n`);
  process.exit(1);
});
