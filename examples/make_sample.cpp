// Writes the sample frame file: the sample melody, 60 frames a second, once through or repeated
// to the given number of frames.
//   make_sample OUTPUT.bin [FRAMES]
#include <cstdio>
#include <cstdlib>

#include "sample_track.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make_sample OUTPUT.bin [FRAMES]\n");
        return 2;
    }
    const int frames = argc == 3 ? std::atoi(argv[2]) : voxtrope::examples::SampleMelodyFrames();
    if (frames < 0) {
        std::fprintf(stderr, "make_sample: FRAMES must not be negative\n");
        return 2;
    }
    const auto bytes = voxtrope::examples::SampleTrack(frames);
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
