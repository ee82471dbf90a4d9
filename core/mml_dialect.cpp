/*
 * Ties each sound source to its channel letters, header string and name in the MML text; the
 * switches leave FM to the return after them.
 */
#include "mml_dialect.h"

namespace voxtrope::mml {

char FirstChannelLetter(SoundSource source) {
    switch (source) {
        case SoundSource::Psg: return '1';
        case SoundSource::Scc: return '4';
        case SoundSource::Fm: break;
    }
    return '9';
}

bool SourceOfLetter(char letter, SoundSource& source) {
    // Each range must start at the letter FirstChannelLetter gives for its source. For a letter
    // outside them all, the caller's source stays as it was.
    if (letter >= '1' && letter <= '3') source = SoundSource::Psg;
    else if (letter >= '4' && letter <= '8') source = SoundSource::Scc;
    else if (letter == '9' || (letter >= 'a' && letter <= 'd')) source = SoundSource::Fm;
    else return false;
    return true;
}

std::string_view HeaderString(SoundSource source) {
    switch (source) {
        case SoundSource::Psg: return " L";
        case SoundSource::Scc: return " @00L";
        case SoundSource::Fm: break;
    }
    return " @15Q0L";
}

std::string_view SourceName(SoundSource source) {
    switch (source) {
        case SoundSource::Psg: return "PSG";
        case SoundSource::Scc: return "SCC";
        case SoundSource::Fm: break;
    }
    return "FM";
}

}  // namespace voxtrope::mml
