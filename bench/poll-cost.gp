# ns per poll against records per poll, from the benchmark's --plot-data file.
#   gnuplot -e "data='poll-cost.dat'; output='poll-cost.png'" poll-cost.gp
set terminal pngcairo size 800,480 font "DejaVu Sans,11"
set output output
set title "Cost of one poll cycle: the library through the JVM against SDL alone"
set xlabel "records per poll (button changes per frame)"
set ylabel "ns per poll cycle"
set key top left
set grid
set yrange [0:*]
plot data using 1:2 with linespoints lw 2 pt 7 title "Java through the library", \
     data using 1:3 with linespoints lw 2 pt 5 title "C++ through the library", \
     data using 1:4 with linespoints lw 2 pt 9 title "C++ floor (SDL alone)", \
     data using 1:5 with linespoints lw 2 pt 13 dt 2 title "C++ floor with one more thread"
