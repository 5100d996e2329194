# Scanner: target lexmod and the object build/lexmod.o.
