# Praat's pitch track of a sound file for analyser_bench: To Pitch (autocorrelation, Boersma 1993)
# with the given time step, floor and ceiling, written as one line of Hz values (0 unvoiced) to
# the output file; the first frame's time goes to standard output.
form Pitch
    sentence Input
    sentence Output
    positive Step 0.0033333333333
    positive Floor 55
    positive Ceiling 1000
endform
Read from file: input$
To Pitch: step, floor, ceiling
first = Get time from frame number: 1
To Matrix
Save as headerless spreadsheet file: output$
writeInfoLine: first
