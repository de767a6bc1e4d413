# The calculation loops run over every bar of a chart, the scanner and the
# back-tester: they are built for speed (loop vectorising, square roots that
# set no errno) outside debug builds. No fast-math, so the values stay the
# same as at the usual level. GCC 12 sees a false overlap in a string copy
# at this level (-Wrestrict).
set_source_files_properties(MIVOIndicatorCalculations.cpp MultipleMovingAverages.cpp MIVOIndicator.cpp
                            MIVOSignals.cpp OscillatorKinds.cpp VolatilityKinds.cpp StrengthKinds.cpp StochasticKinds.cpp
                            KindSignals.cpp
                            PROPERTIES COMPILE_OPTIONS "$<$<NOT:$<CONFIG:Debug>>:-O3;-fno-math-errno;$<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>>")
