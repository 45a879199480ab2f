/* libhdmictl: the platform's WMI HDMI/LED driver device "/dev/wmi_hdmi_device".
 *
 * One exported function per WMI method. Each sends the method's argument
 * bytes in a zeroed 256-byte block with one ioctl and, when the ioctl
 * succeeds, copies the driver's whole 256-byte answer (byte 0 the method's
 * status) to the caller's output block; when it fails the output block is
 * left as it was. Results are 0 or -1; a null argument block (where the
 * method reads one) or output block gives -1 before anything is sent.
 * Diagnostics go to standard error.
 * Calls are not thread-safe: the caller makes them one at a time. */
#ifndef KYB_WMI_HDMI_LIB_H
#define KYB_WMI_HDMI_LIB_H

#ifdef __cplusplus
extern "C" {
#endif

#define HDMICTL_API __attribute__((visibility("default")))

/* The argument bytes of a WMI call. */
typedef struct g_wmi_args {
    unsigned char arg[4];
} g_wmi_args_t;

/* The answer of a WMI call: byte 0 the driver's status (0 success). */
typedef struct wmi_output {
    unsigned char out[256];
} wmi_output_t;

/* The library's descriptor of the device; negative while not open. The
 * library uses its own, never a program's global of the same name; a program
 * linked with a copy of it (executables usually are) sees only its value at
 * load time: the descriptor is open_wmi_device's result. */
extern HDMICTL_API int fd;

/* Opens the device read-write and close-on-exec; the descriptor, negative on
 * failure. A descriptor held from an earlier open is closed first. */
HDMICTL_API int open_wmi_device(void);
HDMICTL_API void close_wmi_device(void);

/* 201h: [0] port. */
HDMICTL_API int get_physical_and_logical_address_on_hdmi_port(const g_wmi_args_t* args, wmi_output_t* output);
/* 202h: [0] port; the answer is the display's EDID. */
HDMICTL_API int get_EDID_info_on_hdmi_port(const g_wmi_args_t* args, wmi_output_t* output);
/* 203h: [0] port; answer byte 1 high nibble HPD_IN, low nibble HPD_OUT. */
HDMICTL_API int get_hpd_in_out_pin_state_on_hdmi_port(const g_wmi_args_t* args, wmi_output_t* output);
/* 204h: no argument (args is not read); 0 also for status 226 (HDMI not
 * under software control). Answer bytes 1..3: port count, port bitmap,
 * CEC port bitmap. */
HDMICTL_API int get_system_hdmi_port_property(const g_wmi_args_t* args, wmi_output_t* output);
/* 205h: [0] port, [1] power state. */
HDMICTL_API int set_display_device_power_state(const g_wmi_args_t* args, wmi_output_t* output);
/* 206h: [0] port; -1 for a status of 0 with an unknown power state, 0 for
 * any non-zero status (read it from output byte 0). */
HDMICTL_API int get_display_device_power_state(const g_wmi_args_t* args, wmi_output_t* output);
/* 207h: [0] the port to show. */
HDMICTL_API int switch_hdmi_display_to(const g_wmi_args_t* args, wmi_output_t* output);
/* 208h: [0] port, [1] volume state. */
HDMICTL_API int set_display_device_audio_volume_state(const g_wmi_args_t* args, wmi_output_t* output);
/* 209h: [0..3] the CEC message; 0 for any status. */
HDMICTL_API int set_cec_message_passing_through_buffer(const g_wmi_args_t* args, wmi_output_t* output);
/* 601h: [0]; 0 for any status. */
HDMICTL_API int get_platform_capability_report(const g_wmi_args_t* args, wmi_output_t* output);
/* 501h: sends [0] = 1 itself. */
HDMICTL_API int get_display_emulation_mode(wmi_output_t* output);
/* 505h: sends [0] = 1 whatever args holds. */
HDMICTL_API int get_display_emulation_for_swctrl(const g_wmi_args_t* args, wmi_output_t* output);
/* 506h: [0..2]. */
HDMICTL_API int set_display_emulation_for_swctrl(const g_wmi_args_t* args, wmi_output_t* output);
/* 604h: [0..2]. */
HDMICTL_API int set_qeld_sw_control_mode(const g_wmi_args_t* args, wmi_output_t* output);
/* LED group 101: sends [0] = 1, [1] = 0 whatever args holds. */
HDMICTL_API int query_ledgroup_attribute(const g_wmi_args_t* args, wmi_output_t* output);
/* LED group 102: sends the caller's whole 256-byte LED block. */
HDMICTL_API int update_ledgroup_attribute(const unsigned char* ledBlock, wmi_output_t* output);

#ifdef __cplusplus
}
#endif

#endif
