/* A stand-in for the ALSA sequencer, preloaded into the host on a machine that has none
 * (no /dev/snd/seq, no kernel module to load). The host will not start its engine without a
 * sequencer client, but it plays its MIDI clips into plug-ins itself, so a client that
 * exists and never sends or receives an event is enough. Each call the host makes on its
 * sequencer handle is answered here; the handle is a fake that never reaches the real
 * library. Calls that only fill or read the library's own info records (the *_sizeof,
 * *_get_* and *_set_* of an info record) still go to the real library.
 *
 * Build: cc -shared -fPIC -o alsa_seq_standin.so alsa_seq_standin.c -l:libasound.so.2
 * Set ALSA_SEQ_STANDIN_LOG=1 to have each call named once on stderr. */
#include <errno.h>
#include <poll.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* The library's opaque records, filled through its own setters. */
size_t snd_seq_queue_tempo_sizeof(void);
void snd_seq_queue_tempo_set_tempo(void* info, unsigned int tempo);
void snd_seq_queue_tempo_set_ppq(void* info, int ppq);
void snd_seq_queue_tempo_set_skew(void* info, unsigned int skew);
void snd_seq_queue_tempo_set_skew_base(void* info, unsigned int base);
size_t snd_seq_queue_status_sizeof(void);
size_t snd_seq_port_info_sizeof(void);
void snd_seq_port_info_set_client(void* info, int client);
void snd_seq_port_info_set_port(void* info, int port);
void snd_seq_port_info_set_name(void* info, const char* name);
size_t snd_seq_client_info_sizeof(void);
void snd_seq_client_info_set_client(void* info, int client);
void snd_seq_client_info_set_name(void* info, const char* name);

enum { kClient = 128 }; /* the first number the kernel gives a user client */

static struct { int unused; } fake_handle;
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static int never_readable[2] = {-1, -1}; /* a pipe nobody writes: the input never wakes */
static char tempo[256];
static int tempo_kept;
static int ports;
static char client_name[64] = "client";

static void called(const char* name) {
    static const char* seen[64];
    static int count;
    const char* log = getenv("ALSA_SEQ_STANDIN_LOG");
    if (!log || strcmp(log, "1") != 0) return;
    pthread_mutex_lock(&lock);
    int i = 0;
    while (i < count && seen[i] != name)
        ++i;
    if (i == count && count < 64) {
        seen[count++] = name;
        fprintf(stderr, "alsa-seq-standin: %s\n", name);
    }
    pthread_mutex_unlock(&lock);
}
#define CALLED() called(__func__)

int snd_seq_open(void** handle, const char* name, int streams, int mode) {
    CALLED();
    (void)name, (void)streams, (void)mode;
    *handle = &fake_handle;
    return 0;
}
int snd_seq_close(void* seq) {
    CALLED();
    (void)seq;
    return 0;
}
int snd_seq_client_id(void* seq) {
    CALLED();
    (void)seq;
    return kClient;
}
int snd_seq_set_client_name(void* seq, const char* name) {
    CALLED();
    (void)seq;
    pthread_mutex_lock(&lock);
    snprintf(client_name, sizeof client_name, "%s", name ? name : "");
    pthread_mutex_unlock(&lock);
    return 0;
}
int snd_seq_get_any_client_info(void* seq, int client, void* info) {
    CALLED();
    (void)seq;
    if (client != kClient) return -ENOENT;
    memset(info, 0, snd_seq_client_info_sizeof());
    snd_seq_client_info_set_client(info, client);
    pthread_mutex_lock(&lock);
    snd_seq_client_info_set_name(info, client_name);
    pthread_mutex_unlock(&lock);
    return 0;
}
/* Only our own client exists, and it is not listed: nothing to connect to. */
int snd_seq_query_next_client(void* seq, void* info) {
    CALLED();
    (void)seq, (void)info;
    return -ENOENT;
}
int snd_seq_query_next_port(void* seq, void* info) {
    CALLED();
    (void)seq, (void)info;
    return -ENOENT;
}
int snd_seq_query_port_subscribers(void* seq, void* subs) {
    CALLED();
    (void)seq, (void)subs;
    return -ENOENT;
}

int snd_seq_create_simple_port(void* seq, const char* name, unsigned int caps, unsigned int type) {
    CALLED();
    (void)seq, (void)name, (void)caps, (void)type;
    pthread_mutex_lock(&lock);
    int port = ports++;
    pthread_mutex_unlock(&lock);
    return port;
}
int snd_seq_delete_simple_port(void* seq, int port) {
    CALLED();
    (void)seq, (void)port;
    return 0;
}
int snd_seq_get_any_port_info(void* seq, int client, int port, void* info) {
    CALLED();
    (void)seq;
    memset(info, 0, snd_seq_port_info_sizeof());
    snd_seq_port_info_set_client(info, client);
    snd_seq_port_info_set_port(info, port);
    return 0;
}
int snd_seq_get_port_info(void* seq, int port, void* info) {
    CALLED();
    return snd_seq_get_any_port_info(seq, kClient, port, info);
}
int snd_seq_set_port_info(void* seq, int port, void* info) {
    CALLED();
    (void)seq, (void)port, (void)info;
    return 0;
}
int snd_seq_subscribe_port(void* seq, void* sub) {
    CALLED();
    (void)seq, (void)sub;
    return 0;
}
int snd_seq_unsubscribe_port(void* seq, void* sub) {
    CALLED();
    (void)seq, (void)sub;
    return 0;
}

int snd_seq_alloc_queue(void* seq) {
    CALLED();
    (void)seq;
    return 0;
}
int snd_seq_free_queue(void* seq, int q) {
    CALLED();
    (void)seq, (void)q;
    return 0;
}
int snd_seq_set_queue_timer(void* seq, int q, void* timer) {
    CALLED();
    (void)seq, (void)q, (void)timer;
    return 0;
}
int snd_seq_control_queue(void* seq, int q, int type, int value, void* ev) {
    CALLED();
    (void)seq, (void)q, (void)type, (void)value, (void)ev;
    return 0;
}
/* The tempo the host last set, 120 beats a minute before it sets one. */
int snd_seq_get_queue_tempo(void* seq, int q, void* info) {
    CALLED();
    (void)seq, (void)q;
    size_t size = snd_seq_queue_tempo_sizeof();
    if (size > sizeof tempo) return -ENOMEM;
    pthread_mutex_lock(&lock);
    if (!tempo_kept) {
        memset(tempo, 0, sizeof tempo);
        snd_seq_queue_tempo_set_tempo(tempo, 500000);
        snd_seq_queue_tempo_set_ppq(tempo, 96);
        snd_seq_queue_tempo_set_skew(tempo, 0x10000);
        snd_seq_queue_tempo_set_skew_base(tempo, 0x10000);
        tempo_kept = 1;
    }
    memcpy(info, tempo, size);
    pthread_mutex_unlock(&lock);
    return 0;
}
int snd_seq_set_queue_tempo(void* seq, int q, void* info) {
    CALLED();
    (void)seq, (void)q;
    size_t size = snd_seq_queue_tempo_sizeof();
    if (size > sizeof tempo) return -ENOMEM;
    pthread_mutex_lock(&lock);
    memcpy(tempo, info, size);
    tempo_kept = 1;
    pthread_mutex_unlock(&lock);
    return 0;
}
/* A queue that never moves: the host plays its clips by the audio engine's clock. */
int snd_seq_get_queue_status(void* seq, int q, void* status) {
    CALLED();
    (void)seq, (void)q;
    memset(status, 0, snd_seq_queue_status_sizeof());
    return 0;
}

int snd_seq_poll_descriptors_count(void* seq, short events) {
    CALLED();
    (void)seq, (void)events;
    return 1;
}
int snd_seq_poll_descriptors(void* seq, struct pollfd* pfds, unsigned int space, short events) {
    CALLED();
    (void)seq, (void)events;
    if (space < 1) return 0;
    pthread_mutex_lock(&lock);
    int ok = never_readable[0] >= 0 || pipe(never_readable) == 0;
    pthread_mutex_unlock(&lock);
    if (!ok) return -errno;
    pfds[0].fd = never_readable[0];
    pfds[0].events = POLLIN;
    pfds[0].revents = 0;
    return 1;
}
int snd_seq_event_input(void* seq, void** ev) {
    CALLED();
    (void)seq;
    *ev = NULL;
    return -EAGAIN;
}
int snd_seq_event_input_pending(void* seq, int fetch) {
    CALLED();
    (void)seq, (void)fetch;
    return 0;
}
int snd_seq_drop_input(void* seq) {
    CALLED();
    (void)seq;
    return 0;
}
/* Events sent to the sequencer's own ports: nobody is subscribed, so they are dropped. */
int snd_seq_event_output(void* seq, void* ev) {
    CALLED();
    (void)seq, (void)ev;
    return 0;
}
int snd_seq_event_output_direct(void* seq, void* ev) {
    CALLED();
    (void)seq, (void)ev;
    return 0;
}
int snd_seq_drain_output(void* seq) {
    CALLED();
    (void)seq;
    return 0;
}
int snd_seq_drop_output(void* seq) {
    CALLED();
    (void)seq;
    return 0;
}
int snd_seq_remove_events(void* seq, void* rmp) {
    CALLED();
    (void)seq, (void)rmp;
    return 0;
}
